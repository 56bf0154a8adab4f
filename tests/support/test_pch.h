#pragma once
// Precompiled header of the core test executables: the core header plus
// GoogleTest and GoogleMock, which nearly every test includes and which
// otherwise cost over a second of each test's compile.
#include "pch/core_pch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
