#include <gtest/gtest.h>
#include "platform/runtime/runtime.h"
