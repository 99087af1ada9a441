#include <gtest/gtest.h>
TEST(TaxToken, Placeholder) {}
