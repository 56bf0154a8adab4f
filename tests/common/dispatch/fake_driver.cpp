#include "fake_driver.h"
