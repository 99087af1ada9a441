// Writes of the ledger that the server refuses for another's work at the same
// moment or a full lock table: each says what was not done and what to do,
// leaves nothing half-written and what was typed where it was.
#include <QPushButton>

#include "LedgerFixture.h"
#include "ServerRefusal.h"
#include "controls/TEditBox.h"
#include "forms/UnsavedChanges.h"
#include "lookup/TEditHesab.h"
#include "opening/TAvalDore.h"
#include "opening/TfrmAvalDore.h"
#include "opening/TfrmAvalDore_Question.h"

using namespace ledgertest;

namespace {
class RefusedLedgerWritesTest : public LedgerTest {};
}  // namespace

TEST_F(RefusedLedgerWritesTest, EachSaysItsWorkAndWritesNothing) {
  testsupport::ServerRefusal server(*fixture);
  // the second statement of each work is refused, so a first one written alone would show
  server.onWrites(QStringLiteral("tbl_Document_Detail"), QStringLiteral("INSERT"));
  server.onWrites(QStringLiteral("tbl_Second_Tafsili"), QStringLiteral("UPDATE OF Bank_Terminal"));
  hooks.set(TAvalDore::NowHHNN, [] { return QStringLiteral("10:30"); });
  dm->sFinancialYear_Code = QString::number(seeded::kEmptyYear);
  dm->sFinancailYear_StartDATE = QStringLiteral("1404/01/01");
  exec("INSERT INTO tbl_AvalDore (Kol, Moeen, Taf1, Taf2, Bed, Bes) VALUES (101, 1, 0, 0, 1000, 0)");
  TAvalDore aval(nullptr, dm.get());
  TfrmAvalDore* opening = aval.CreateWindow();

  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"the opening voucher, posted from its window", testsupport::refusedRecord,
           [&] {
             whenShown<TfrmAvalDore_Question>([](TfrmAvalDore_Question* q) { q->btnOK->click(); });
             opening->btnSabtSandClick();
             return opening->btnSabtSand->isEnabled() ? QStringLiteral("offered again") : QStringLiteral("not offered");
           },
           "offered again",
           [&] {
             return rows("SELECT H.Sanad_Num || ':' || count(D.ID) FROM tbl_Document_Header H "
                         "LEFT JOIN tbl_Document_Detail D ON D.SanadID = H.SanadID WHERE H.YearCode = 2 "
                         "GROUP BY H.Sanad_Num ORDER BY 1");
           }},
          {"a bank's name and data in the account editor", testsupport::refusedSave,
           [&] {
             QString screen = "closed";
             TEditHesab editor;
             whenShown<TfrmEditHesab>([&](TfrmEditHesab* e) {
               e->edHesabName->SetValue(QStringLiteral("بانک ملت مرکزی"));
               e->edBankTeminal->SetValue(QStringLiteral("777"));
               key(Qt::Key_F2);
               if (!e->isVisible()) return;
               screen = "open|" + e->edHesabName->Value() + "|" + e->edBankTeminal->Value();
               key(Qt::Key_Escape);
             });
             editor.ShowEditHesab("101", "2", "1", "3", QStringLiteral("بانک ملت"));
             return screen;
           },
           QStringLiteral("open|بانک ملت مرکزی|777"),
           [&] { return rows("SELECT CName, COALESCE(Bank_Terminal, '') FROM tbl_Second_Tafsili WHERE Code = 3"); },
           {},
           // leaving the dialog still holding what was typed asks first
           {UnsavedChanges::DefaultQuestion()}},
      });
}
