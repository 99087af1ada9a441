// The goods card names the party of a row by the party's own name.
#include "SalesFixture.h"

using namespace salestest;

namespace {

using KardexPartyTest = SalesTest;

TEST_F(KardexPartyTest, TheGoodsCardNamesThePartyByItsOwnName) {
  // the seeded purchase from "شرکت آلفا" and sales to "علی رضایی" and "شرکت آلفا"
  EXPECT_EQ(rows("SELECT HesabName FROM FUN_SAL_KardexGoods(1, '', '', '1001', 0, 0, '0', '', '', '1') ORDER BY RowNum"),
            (QStringList{"شرکت آلفا", "علی رضایی", "شرکت آلفا"}));
  // an account without a detail level is named by its deepest level
  put({{"1001", "1", "1000"}});
  Header h;
  h.ht1 = 0, h.ht2 = 0;
  save(h);
  EXPECT_EQ(value("SELECT HesabName FROM FUN_SAL_KardexGoods(1, '', '', '1001', 0, 0, '0', '', '', '1') "
                  "ORDER BY RowNum DESC LIMIT 1"),
            "بدهکاران تجاری");
}

}  // namespace
