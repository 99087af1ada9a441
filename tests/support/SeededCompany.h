#pragma once
#include <QString>

#include "TestEnv.h"

class TADOConnection;

// The shared test company: one small, fully linked data set that the tests of
// every subsystem can read. It lives on top of the template's own rows (system
// invoice titles, system-account roles, settings, unit 1 and store 1).
//
// Year kYear (1403) holds vouchers, invoices, a receipt and checks; year
// kEmptyYear (1404) holds nothing. The chart (general.subsidiary.first.second):
//   101 cash and bank: 101.1 cash box (no detail accounts),
//                      101.2 banks -> 101.2.1 current accounts, linked to the bank group
//   103 receivables:   103.1 trade debtors -> 103.1.1 persons, linked to the customer group
//                      103.2 checks received, 103.3 checks in collection
//   201 payables:      201.1 trade creditors -> 201.1.1 persons, linked to the customer group
//                      201.2 checks issued
//   301 capital:       301.1 opening capital
//   401 sales:         401.1 sales of goods, 401.2 sales returns
//   501 purchases:     501.1 purchases of goods, 501.2 purchase returns
//   601 expenses:      601.1 wastage, 601.2 office -> 601.2.1 rent, 601.2.2 power (no links)
//   901 opening balance: 901.1
// Second detail accounts: group 1 customers (type 1): 1 Ali Rezaei, 2 Alpha Co.;
// group 2 banks (type 2): 3 Mellat (sort position 0), 4 Melli (sort position 1);
// group 3 others (type 3): 5, linked nowhere.
namespace seeded {

inline constexpr int kYear = 1;       // YearName 1403, 1403/01/01 - 1403/12/30
inline constexpr int kEmptyYear = 2;  // YearName 1404, nothing posted

// Parties and banks (second detail codes).
inline constexpr int kPartyAli = 1;
inline constexpr int kPartyAlpha = 2;
inline constexpr int kBankMellat = 3;
inline constexpr int kBankMelli = 4;
inline constexpr int kLooseAccount = 5;  // in a group linked to no account

inline constexpr int kCostCentreOffice = 1;
inline constexpr int kCostCentreWorkshop = 2;
inline constexpr int kStoreMain = 1;   // the template's store
inline constexpr int kStoreShop = 2;
inline constexpr int kRegion = 1;      // tbl_Manategh.ID

// Goods: milk (carton of 12), yoghurt, and a service.
inline const char* const kGoodsMilk = "1001";
inline const char* const kGoodsYoghurt = "1002";
inline const char* const kServiceCarriage = "S01";

// Invoices of kYear (title 2 purchase, title 1 sale):
//   purchase 1, 1403/01/08, from Alpha (201.1.1.2), store 1: milk 10 x 400000, yoghurt 20 x 150000
//   sale 1,     1403/01/10, to Ali (103.1.1.1), store 1:     milk 3 x 550000
//   sale 2,     1403/01/15, to Alpha (103.1.1.2), store 1:   yoghurt 5 x 210000
//   sale 3,     1403/01/20, to Alpha (103.1.1.2), store 2:   milk 1 x 600000
// so milk stands at 7 in store 1, -1 in store 2 and 6 over both.
inline constexpr qint64 kFactorPurchase1 = 101;  // FactorID
inline constexpr qint64 kFactorSale1 = 102;
inline constexpr qint64 kFactorSale2 = 103;
inline constexpr qint64 kFactorSale3 = 104;

// Receipts: PayID 1 settles sale 1; PayID 2 stands alone.
inline constexpr qint64 kPayForSale1 = 1;
inline constexpr qint64 kPayAlone = 2;

// Vouchers of kYear: numbers 1 to 4, dated 1403/01/05 to 1403/01/25.
// Checks of kYear: received rows 1 and 2 (due 1403/02/15 and 1403/03/01), one issued (due 1403/02/20).

}  // namespace seeded

namespace testsupport {

// Writes the shared test company into the company database behind conn.
void seedCompany(TADOConnection& conn);

// A DbTest over the seeded company, with kYear as the working year (its
// context fields filled as start-up fills them).
class SeededDbTest : public DbTest {
 protected:
  void SetUp() override;
};

}  // namespace testsupport
