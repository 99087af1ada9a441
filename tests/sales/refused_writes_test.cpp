// Writes of the sales windows that the server refuses for another's work at the
// same moment or a full lock table: each says what was not done and what to
// do, leaves nothing half-written and what the window holds where it was.
#include <QFile>
#include <QTemporaryDir>

#include "InvoiceFixture.h"
#include "ServerRefusal.h"
#include "print/TPrintFactor.h"
#include "print/TfrmSearchPrintFactor.h"
#include "tolid/TTolid.h"
#include "tolid/TfrmFormulTolid.h"

using namespace salestest;

namespace {
// Adds nothing to InvoiceTest; the derived name gives these tests a suite of their own in the
// results.
class RefusedSalesWritesTest : public InvoiceTest {};
}  // namespace

TEST_F(RefusedSalesWritesTest, FormulasAndPrintFormatsSayTheirWorkAndWriteNothing) {
  testsupport::ServerRefusal server(*fixture);
  // The setup below writes to these same two tables, so it relies on the refusal not biting until
  // expectRefusals calls server.refuse(state).
  server.onWrites("tbl_FormolTolid", "INSERT");
  server.onWrites("tbl_FactorPrint", "INSERT OR UPDATE OR DELETE");
  exec("INSERT INTO tbl_Goods (Code, CName, G1Code, G2Code, UnitCode) VALUES "
       "('P1', 'پنیر', 1, 1, 1), ('P2', 'کره', 1, 1, 1)");
  exec("INSERT INTO tbl_FormolTolid (TolidGoods, MasrafGoods, Tedad, TedadTolid, Price) VALUES "
       "('P1', '1001', 2, 1, 10000), ('P1', '1002', 3, 2, 5000)");
  TTolid tolid;
  tolid.PrepareFormolTolid();
  TfrmFormulTolid* formulas = tolid.frmFormul;
  gotoRow(formulas->DBGridTolid, "Code", "P1");
  // Copied while writes still succeed: the paste case needs two rows in ADOQCopy and checks that a
  // refused paste leaves them there for another try.
  tolid.CopyFormula();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString dir = folder.path() + "/";
  QFile templateFile(dir + "A.fr3");
  ASSERT_TRUE(templateFile.open(QIODevice::WriteOnly));
  templateFile.write("template");
  templateFile.close();
  dm->sReportFielPath = dir;
  // With IDs from 6 up cleared, 6 and 7 become the highest, which is why the copy case looks for a
  // file named A_8.fr3.
  exec("DELETE FROM tbl_FactorPrint WHERE ID >= 6");
  exec("INSERT INTO tbl_FactorPrint (ID, CName, FileName, FactorTitleCode, IsSystem, IsDefault) VALUES "
       "(6, 'قالب الف', 'A.fr3', 1, 0, 0), (7, 'قالب ب', 'A_7.fr3', 1, 0, 0)");
  QFile(dir + "A.fr3").copy(dir + "A_7.fr3");
  TPrintFactor printing(nullptr, dm.get());
  printing.sFactorTitleCode = "1";
  TfrmSearchPrintFactor formats(&printing);
  // The copy, rename and delete cases share one window, so each reloads the list and selects its
  // own row instead of relying on where the previous case left the cursor.
  const auto onFormat = [&](const char* id) {
    formats.Requery();
    EXPECT_TRUE(formats.DBGridSearch->Locate("ID", id));
  };
  const auto file = [&](const char* name) {
    return QFile::exists(dir + name) ? QStringLiteral("%1 there").arg(name) : QStringLiteral("%1 gone").arg(name);
  };
  // IsDefault is part of the text so that a default taken from one format but not given to the
  // other would show as a difference.
  const auto stored = [&] {
    return rows("SELECT ID || '|' || CName || '|' || FileName || '|' || IsDefault FROM tbl_FactorPrint "
                "WHERE FactorTitleCode = 1 ORDER BY ID");
  };

  // An entry holds a name, the expected refusal, the action with the text it must return, and a
  // query for the stored rows. The delete entry also lists the confirmation question it raises
  // first.
  testsupport::expectRefusals(
      [&](const QString& state) { server.refuse(state); }, answers,
      {
          {"a formula pasted onto a product", testsupport::refusedRecord,
           [&] {
             gotoRow(formulas->DBGridTolid, "Code", "P2");
             tolid.PasteFormula();
             return QStringLiteral("copy of %1 rows, %2 rows shown")
                 .arg(formulas->ADOQCopy.RecordCount())
                 .arg(formulas->DBGridMasraf->RowCount());
           },
           "copy of 2 rows, 0 rows shown",
           [&] { return rows("SELECT MasrafGoods FROM tbl_FormolTolid WHERE TolidGoods = 'P2'"); }},
          {"a print format chosen as the title's default", testsupport::refusedRecord,
           [&] {
             // The start value "none" shows whether a refused choice touched the output arguments:
             // "0|none|none" means false was returned and both were left alone.
             QString id = "none", name = "none";
             whenShown<TfrmSearchPrintFactor>([](TfrmSearchPrintFactor* list) {
               EXPECT_TRUE(list->DBGridSearch->Locate("ID", "7"));
               list->popSelectClick();
             });
             const bool chosen = printing.Show_SearchFactorPrintFormats(nullptr, id, name);
             return QStringLiteral("%1|%2|%3").arg(chosen).arg(id, name);
           },
           "0|none|none", stored},
          {"a print format copied", testsupport::refusedRecord,
           [&] {
             onFormat("6");
             // AddFormat runs before file() looks in the folder, because C++17 evaluates the
             // object of a member call before its arguments. The check therefore sees the folder
             // after the refused copy.
             return QStringLiteral("%1|%2").arg(formats.AddFormat("قالب ج")).arg(file("A_8.fr3"));
           },
           "0|A_8.fr3 gone", stored},
          {"a print format renamed", testsupport::refusedRecord,
           [&] {
             onFormat("7");
             return QStringLiteral("%1").arg(formats.RenameFormat("قالب د"));
           },
           "0", stored},
          {"a print format deleted", testsupport::refusedDelete,
           [&] {
             onFormat("7");
             // Row and template file belong together: if the file went while the refused delete
             // kept row 7, that format would point at nothing.
             return QStringLiteral("%1|%2").arg(formats.DeleteFormat()).arg(file("A_7.fr3"));
           },
           "0|A_7.fr3 there", stored, {"از حذف قالب اطمینان دارید؟"}},
      });
}
