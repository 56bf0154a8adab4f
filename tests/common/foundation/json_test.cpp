#include <gtest/gtest.h>

#include "common/json.h"

using brelo::Json;
using brelo::jsonDecode;
using brelo::jsonEncode;

TEST(Json, Smoke) { EXPECT_EQ(jsonEncode(jsonDecode(QString("{ \"a\" : 1 , }"))), "{\"a\":1}"); }
