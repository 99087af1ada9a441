#include <gtest/gtest.h>
TEST(TaxSendExcel, Placeholder) {}
