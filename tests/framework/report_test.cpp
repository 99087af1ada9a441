/*
 * Drives the report engine from template to output: the XML format, expressions, page layout, text
 * direction, pictures, PDF files, the designer and the date dialog. Most tests build template XML
 * from strings, bind rows to it, prepare the report and compare the texts or the picture of the
 * pages that come out. Windows a user would see are replaced through hooks: a recorder stands for
 * preview and designer and prepares the report itself, and an answerer keeps the messages shown.
 * Guards own these hooks, so they have to be installed before the form or designer acts. The
 * database tests share a table of 130 rows and a template folder set up for each of them.
 */
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QProcess>
#include <QRawFont>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>

#include "DateInput.h"
#include "PdfText.h"
#include "PictureCheck.h"
#include "PrintLayout.h"
#include "TestEnv.h"
#include "core/AppPaths.h"
#include "core/Exceptions.h"
#include "date/DateClock.h"
#include "date/TEditDate2.h"
#include "gui/Bidi.h"
#include "report/ReportFonts.h"
#include "report/ReportPaint.h"
#include "report/ReportUi.h"
#include "report/ReportXml.h"
#include "report/TReport.h"
#include "report/TReportDesigner.h"
#include "report/TfrmInputDate.h"
#include "report/TfrmPrintReports.h"

using testsupport::DbTest;
using testsupport::RecordingAnswerer;

namespace {

// Records what was asked of the preview and the designer instead of showing them.
struct RecordingPresenter : IReportPresenter {
  // Holds "preview" or "design" for each call, in call order, so a test can tell which window was
  // asked for and that a refused print asked for none.
  QStringList calls;
  // The pages of the latest call only; a later preview or design replaces them. It stays empty
  // until the first call, so tests check the call before they read it.
  std::shared_ptr<TPreparedReport> lastPrepared;
  void preview(TReport& r, QWidget*) override {
    calls << "preview";
    // Laying out at once captures the pages as the template, rows and title stood when the form
    // asked for the window, not as they are when the test looks.
    lastPrepared = r.PrepareReport();
  }
  void design(TReport& r, QWidget*) override {
    calls << "design";
    lastPrepared = r.PrepareReport();
  }
};

// The recording presenter for the scope; a design check a test installs goes with it.
struct PresenterScope {
  // Declared before the guard on purpose: members are destroyed in reverse order, so the guard
  // lets go of the presenter's address while the presenter still exists.
  RecordingPresenter presenter;
  testsupport::HookGuard hooks;
  PresenterScope() {
    hooks.install(&ReportUi::setPresenter, &presenter);
    // An empty function means no check is installed, and without one the designer is refused. A
    // test that wants the designer installs its own check over this.
    hooks.install(&ReportUi::setDesignAccessCheck, std::function<bool()>());
  }
};

// A template that cannot be read fails the test with the parser's reason but does not stop it; the
// caller goes on with whatever the template holds.
TReportTemplate fromXml(const QString& xml) {
  TReportTemplate t;
  QString err;
  EXPECT_TRUE(ReportXml::fromXml(xml.toUtf8(), t, &err)) << err.toStdString();
  return t;
}

// Wraps bands in a report element with an A4 page.
QString reportXml(const QString& bands) {
  // The 10 mm margins matter to the tests that look at positions and pixels: they find the first
  // band at mmToUnits(10) from the top and left of the page.
  return QStringLiteral("<report><page paper=\"A4\" marginLeft=\"10\" marginTop=\"10\" marginRight=\"10\" "
                        "marginBottom=\"10\"/>") +
         bands + "</report>";
}

QString memo(const QString& name, const QString& text, const QString& extra = QString(), double top = 0) {
  // Expressions are full of quotes and angle brackets, so the text is escaped to get through the
  // XML. The extra attributes go into the tag as they are, so a caller has to pass well-formed XML
  // there.
  QString t = text.toHtmlEscaped();
  return QStringLiteral("<memo name=\"%1\" left=\"0\" top=\"%4\" width=\"400\" height=\"20\" %3><text>%2</text></memo>")
      .arg(name, t, extra)
      .arg(top);
}

// Collects the texts in page order and, within a page, in the order the items were placed. Other
// kinds of objects are left out, so an index here counts memos only.
QStringList allTexts(const TPreparedReport& p) {
  QStringList out;
  for (int i = 0; i < p.pageCount(); ++i)
    for (const auto& item : p.pages[i].items)
      if (item.object->kind() == TReportObjectKind::Memo) out << item.text;
  return out;
}

// Empty when the program is not on the search path, which lets a test skip instead of fail.
QString tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

// Waits at most 60 seconds and returns standard output alone. A program that does not start gives
// empty text, so the caller's own checks are what notice it.
QString run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(60000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// ------------------------------------------------------------ template format

TEST(ReportTemplateTest, XmlRoundTripKeepsEveryProperty) {
  TReportTemplate t;
  t.Title = QStringLiteral("کارت حساب");
  t.Page.PaperName = "Custom";
  t.Page.PaperWidth = 148;
  t.Page.PaperHeight = 210;
  // Landscape swaps the sides: 148 x 210 is expected back as 210 x 148 from paperSizeMm().
  t.Page.Landscape = true;
  t.Page.MarginLeft = 5;
  t.Page.MarginTop = 6;
  t.Page.MarginRight = 7;
  t.Page.MarginBottom = 8;
  t.Variables.append(qMakePair(QStringLiteral("Kol"), QStringLiteral("12")));

  auto gh = std::make_unique<TReportBand>();
  gh->Type = TReportBandType::GroupHeader;
  gh->Name = "GroupHeader_Hesab";
  gh->Height = 33;
  gh->Condition = "<RPT_DSList.\"Kol\">";
  gh->StartNewPage = true;
  gh->ReprintOnNewPage = true;
  auto m = std::make_unique<TReportMemo>();
  m->Name = "memoKolName";
  m->Left = 10.5;
  m->Top = 2;
  m->Width = 300;
  m->Height = 25;
  m->Visible = false;
  // One text with a field, markup characters, quotes and a line break, so escaping mistakes and
  // lost newlines both show up after the round trip.
  m->Text = QStringLiteral("حساب: [RPT_DSList.\"KolName\"] <&> \"x\"\nسطر دوم");
  m->Font = {"B Titr", 13, true, true, true, QColor("#102030")};
  m->HAlign = TReportHAlign::Justify;
  m->VAlign = TReportVAlign::Bottom;
  m->RightToLeft = false;
  m->WordWrap = false;
  m->DisplayFormat = "#,##0.00";
  m->PersianDigits = true;
  m->AutoHeight = true;
  m->StretchToBand = true;
  m->HideZeros = true;
  m->ShrinkToFit = true;
  m->Padding = 3;
  m->Frame = {true, false, true, false, 1.5, QColor("#aa0000")};
  m->FillColor = QColor("#dfdfdf");
  // The band takes over ownership and the local pointer is empty from here on, which is why the
  // comparisons below find the memo again by name.
  gh->Objects.push_back(std::move(m));
  auto l = std::make_unique<TReportLine>();
  l->Name = "Line1";
  l->Width = 500;
  l->Height = 0;
  l->LineWidth = 2;
  l->Color = Qt::blue;
  l->Dashed = true;
  gh->Objects.push_back(std::move(l));
  auto p = std::make_unique<TReportPicture>();
  p->Name = "Logo";
  // These bytes include a control character that XML text cannot carry as it is, so the writer has
  // to encode the picture. The length is given outright because the data is binary.
  p->ImageData = QByteArray("\x89PNG\r\n\x1a\n-bytes", 14);
  p->KeepAspectRatio = false;
  gh->Objects.push_back(std::move(p));
  auto s = std::make_unique<TReportShape>();
  s->Name = "shpTitle_Main";
  s->Shape = TReportShapeKind::RoundRectangle;
  s->Curve = 12;
  s->FillColor = QColor("#eeeeee");
  gh->Objects.push_back(std::move(s));
  t.Bands.push_back(std::move(gh));
  auto md = std::make_unique<TReportBand>();
  md->Type = TReportBandType::MasterData;
  md->Name = "MasterData1";
  md->DataSet = "Factor";
  md->RowsPerPage = "[memoCLine]";
  t.Bands.push_back(std::move(md));
  auto gf = std::make_unique<TReportBand>();
  gf->Type = TReportBandType::GroupFooter;
  gf->Name = "GroupFooter1";
  // The footer is tied to its header by name, not by its position in the template.
  gf->Group = "GroupHeader_Hesab";
  gf->Visible = false;
  t.Bands.push_back(std::move(gf));
  auto pf = std::make_unique<TReportBand>();
  pf->Type = TReportBandType::PageFooter;
  pf->Name = "PageFooter1";
  pf->PrintOnFirstPage = false;
  pf->PrintOnLastPage = false;
  t.Bands.push_back(std::move(pf));

  const QByteArray xml = ReportXml::toXml(t);
  TReportTemplate back;
  QString err;
  ASSERT_TRUE(ReportXml::fromXml(xml, back, &err)) << err.toStdString();
  // Writing the template that was read must give the same bytes. This covers what the writer
  // writes, but a property that it leaves out would pass unseen, hence the single properties
  // compared afterwards.
  EXPECT_EQ(ReportXml::toXml(back), xml);

  EXPECT_EQ(back.Title, t.Title);
  EXPECT_EQ(back.Page.paperSizeMm(), QSizeF(210, 148));
  ASSERT_EQ(back.Bands.size(), 4u);
  // Bands and objects are found without regard to case, so the lookups use other capitals than the
  // names were given.
  const auto* bh = back.findBand("groupheader_hesab");
  ASSERT_NE(bh, nullptr);
  EXPECT_EQ(bh->Condition, "<RPT_DSList.\"Kol\">");
  EXPECT_TRUE(bh->StartNewPage && bh->ReprintOnNewPage);
  const auto* bm = dynamic_cast<const TReportMemo*>(back.findObject("MEMOKOLNAME"));
  ASSERT_NE(bm, nullptr);
  const auto* om = static_cast<const TReportMemo*>(t.findObject("memoKolName"));
  EXPECT_EQ(bm->Text, om->Text);
  EXPECT_EQ(bm->Font, om->Font);
  EXPECT_EQ(bm->Frame, om->Frame);
  EXPECT_EQ(bm->FillColor, om->FillColor);
  EXPECT_TRUE(bm->ShrinkToFit);
  EXPECT_EQ(bm->Left, 10.5);
  EXPECT_FALSE(bm->Visible);
  EXPECT_EQ(static_cast<const TReportPicture*>(back.findObject("Logo"))->ImageData,
            static_cast<const TReportPicture*>(t.findObject("Logo"))->ImageData);
  EXPECT_EQ(back.findBand("MasterData1")->DataSet, "Factor");
  EXPECT_EQ(back.findBand("MasterData1")->RowsPerPage, "[memoCLine]");
  // The object has to come back inside the same band, not merely somewhere in the template.
  EXPECT_EQ(back.bandOf(back.findObject("Line1")), bh);
}

TEST(ReportTemplateTest, BrokenFilesAreRefusedWithAReason) {
  struct Case {
    const char* name;
    QByteArray xml;
  } cases[] = {
      {"not xml", "this is not a template"},
      {"other root", "<html><body/></html>"},
      {"unclosed", "<report><band type=\"masterData\" name=\"M\"><memo name=\"a\">"},
      {"unknown band", "<report><band type=\"crossTab\" name=\"X\"/></report>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReportTemplate t;
    QString err;
    // A refusal needs both signs: the false result and a reason to show the user. The cases run
    // from text that is no XML to well-formed XML with a band type the format does not know.
    EXPECT_FALSE(ReportXml::fromXml(c.xml, t, &err));
    EXPECT_FALSE(err.isEmpty());
  }
  TReport r;
  QString err;
  // A missing file is refused the same way, and the reason names the file so the user knows which
  // template to look for.
  EXPECT_FALSE(r.LoadFromFile("/nonexistent/Nothing.fr3", &err));
  EXPECT_TRUE(err.contains("Nothing.fr3"));
}

// ------------------------------------------------------------ expressions and functions

TEST(ReportFunctionsTest, AmountInPersianWordsAndDigitGroups) {
  // The blanks belong to the expected words: 1005 ends in one after its last group, 1000 ends at
  // the word for thousand without one. An amount below one starts with the joining word, and a
  // negative amount gives empty text.
  struct Case {
    const char* amount;
    QString words;
  } cases[] = {
      {"0", QStringLiteral("صفر")},
      {"1005", QStringLiteral("یک هزار و پنج ")},
      {"1000", QStringLiteral("یک هزار")},
      {"115", QStringLiteral("صد و پانزده ")},
      {"40", QStringLiteral("چهل ")},
      {"2500000.25", QStringLiteral("دو میلیون و پانصد هزار و بیست و پنج صدم")},
      {"0.125", QStringLiteral(" و دوازده صدم")},   // 12.5 hundredths round to even
      {"0.135", QStringLiteral(" و چهارده صدم")},   // 13.5 round to even
      {"1000000000001", QStringLiteral("یک هزار میلیارد و یک ")},  // groups from 10^12 up are written too
      {"2500000000000000", QStringLiteral("دو میلیون میلیارد و پانصد هزار میلیارد")},
      {"-5", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    ReportDecimal d;
    ASSERT_TRUE(ReportDecimal::parse(c.amount, &d));
    EXPECT_EQ(ReportFunctions::NumToPersianStr(d), c.words);
  }
  // Commas are put in every three characters counted from the right, whatever the characters are.
  // "-1234.5" has seven, so it splits into "-", "123" and "4.5".
  EXPECT_EQ(ReportFunctions::SeRagham("45678"), "45,678");
  EXPECT_EQ(ReportFunctions::SeRagham("678"), "678");
  EXPECT_EQ(ReportFunctions::SeRagham("5678"), "5,678");
  EXPECT_EQ(ReportFunctions::SeRagham("-1234.5"), "-,123,4.5");  // characters, not parsed
}

TEST(ReportTextTest, MemoTextsEvaluateAgainstTheCurrentRow) {
  TReport r;
  r.SetDataSet(kReportMainDataSet, {"Name", "Bed", "Code", "Empty"},
               {{QStringLiteral("صندوق"), "1234567.50", "0012", QVariant()}});
  // The value holds brackets of its own, to show that what an expression yields is printed and not
  // evaluated a second time.
  r.SetVariable("CompanyName", QStringLiteral("شرکت [نمونه]"));
  // value(0) gives an empty argument when none was passed, so the function copes with a call
  // without arguments.
  r.RegisterFunction("Twice", [](const QList<TReportValue>& a) {
    return TReportValue::fromText(a.value(0).text + a.value(0).text);
  });
  struct Case {
    QString text;
    QString format;
    QString expected;
  } cases[] = {
      {QStringLiteral("نام: [RPT_DSList.\"Name\"]"), "", QStringLiteral("نام: صندوق")},
      {"[<rpt_dslist.\"name\">]", "", QStringLiteral("صندوق")},  // names without regard to case
      {"[RPT_DSList.\"Bed\"]", "#,##0", "1,234,568"},
      {"[RPT_DSList.\"Bed\"]", "#,##0.00", "1,234,567.50"},
      {"[RPT_DSList.\"Code\"]", "", "0012"},  // text kept as it came
      {"[RPT_DSList.\"Bed\" + 0.50]", "", "1234568.00"},
      {"[RPT_DSList.\"Name\" + ' - ' + RPT_DSList.\"Code\"]", "", QStringLiteral("صندوق - 0012")},
      {"[NumToPersianStr(<RPT_DSList.\"Code\">)]", "", QStringLiteral("دوازده ")},
      {"[SeRagham('45678')] [FormatFloat('#,##0', 1234)]", "", "45,678 1,234"},
      {"[CompanyName]", "", QStringLiteral("شرکت [نمونه]")},
      {"[Twice('ab')]", "", "abab"},
      {"[RPT_DSList.\"Empty\"]|", "", "|"},
      {"a [ b", "", "a [ b"},            // not an expression: stays as typed
      {"[1 +]", "", "[1 +]"},
      {"[RPT_DSList.\"Missing\"]x", "", "x"},
      {"[NoSuchFunction(1)]y", "", "y"},
  };
  // All cases sit as memos in one data band over a single row, so the text at index k belongs to
  // case k and one layout checks them together.
  auto tpl = std::make_unique<TReportBand>();
  tpl->Type = TReportBandType::MasterData;
  tpl->Name = "MasterData1";
  int i = 0;
  for (const Case& c : cases) {
    auto m = std::make_unique<TReportMemo>();
    m->Name = QString("m%1").arg(i++);
    m->Text = c.text;
    m->DisplayFormat = c.format;
    tpl->Objects.push_back(std::move(m));
  }
  r.Template().Bands.push_back(std::move(tpl));
  const auto p = r.PrepareReport();
  const QStringList texts = allTexts(*p);
  // Has to hold before the loop, because the texts are used as indexes into the cases. An empty
  // text, as from a null field, still counts as an item.
  ASSERT_EQ(texts.size(), int(std::size(cases)));
  for (int k = 0; k < texts.size(); ++k) {
    SCOPED_TRACE(cases[k].text.toStdString());
    EXPECT_EQ(texts[k], cases[k].expected);
  }
  // An unknown field or function prints as nothing and leaves a warning that names it; the rest of
  // the memo is still printed. Text that is not a valid expression is kept as typed instead.
  EXPECT_TRUE(p->warnings.join("\n").contains("Missing"));
  EXPECT_TRUE(p->warnings.join("\n").contains("NoSuchFunction"));

  // a literal prints exactly, brackets and all
  EXPECT_TRUE(r.SetMemoLiteral("m0", QStringLiteral("شرکت [الف] و [RPT_DSList.\"Name\"]")));
  EXPECT_EQ(allTexts(*r.PrepareReport()).first(), QStringLiteral("شرکت [الف] و [RPT_DSList.\"Name\"]"));
}

// ------------------------------------------------------------ layout

namespace {

// Rows of three accounts (Kol 1: 3 rows, Kol 2: 2 rows, Kol 3: 1 row).
void setLedgerRows(TReport& r) {
  // Equal accounts must stand next to each other, because a group ends whenever its condition
  // changes from one row to the next. The debits add up to 1300.50; debit less credit is 250.50,
  // 0.01 and -7 for the three accounts.
  r.SetDataSet(kReportMainDataSet, {"Kol", "KolName", "Bed", "Bes"},
               {{1, QStringLiteral("صندوق"), "100.50", "0"},
                {1, QStringLiteral("صندوق"), "200", "0"},
                {1, QStringLiteral("صندوق"), "0", "50"},
                {2, QStringLiteral("بانک"), "1000", "0"},
                {2, QStringLiteral("بانک"), "0", "999.99"},
                {3, QStringLiteral("فروش"), "0", "7"}});
}

// The title asks for the total before any row is printed and the group header for the count of its
// own rows, so the engine has to look ahead for both. The same SUM covers the whole list in title
// and summary, but only its own group in the group footer.
const QString kGroupedReport = reportXml(
    "<band type=\"reportTitle\" name=\"T\" height=\"30\">" +
    memo("memoTitle", QStringLiteral("جمع کل بدهکار: [SUM(<RPT_DSList.\"Bed\">)]")) + "</band>" +
    "<band type=\"groupHeader\" name=\"GroupHeader1\" height=\"25\" condition='&lt;RPT_DSList.\"Kol\"&gt;'>" +
    memo("memoHead", QStringLiteral("حساب [RPT_DSList.\"Kol\"] [RPT_DSList.\"KolName\"] ([COUNT(MasterData1)] ردیف)")) +
    "</band>" + "<band type=\"masterData\" name=\"MasterData1\" height=\"20\">" +
    memo("memoRow", "[Line#]. [RPT_DSList.\"Bed\"]") + "</band>" +
    "<band type=\"groupFooter\" name=\"GroupFooter1\" height=\"20\">" +
    memo("memoSum", QStringLiteral("جمع [SUM(<RPT_DSList.\"Bed\">, MasterData1) - SUM(<RPT_DSList.\"Bes\">)]"),
         "format=\"#,##0.00\"") +
    "</band>" + "<band type=\"summary\" name=\"S\" height=\"20\">" +
    memo("memoTotal", QStringLiteral("کل [SUM(<RPT_DSList.\"Bed\">)] / [MAX(<RPT_DSList.\"Bes\">)] / [COUNT()]")) +
    "</band>");

}  // namespace

TEST(ReportLayoutTest, GroupsPrintHeadersFootersAndSums) {
  TReport r;
  r.SetTemplate(fromXml(kGroupedReport));
  setLedgerRows(r);
  const auto p = r.PrepareReport();
  EXPECT_TRUE(p->warnings.isEmpty()) << p->warnings.join("\n").toStdString();
  ASSERT_EQ(p->pageCount(), 1);
  const QStringList expected = {
      QStringLiteral("جمع کل بدهکار: 1300.50"),
      QStringLiteral("حساب 1 صندوق (3 ردیف)"), "1. 100.50", "2. 200", "3. 0", QStringLiteral("جمع 250.50"),
      QStringLiteral("حساب 2 بانک (2 ردیف)"), "1. 1000", "2. 0", QStringLiteral("جمع 0.01"),
      QStringLiteral("حساب 3 فروش (1 ردیف)"), "1. 0", QStringLiteral("جمع \u200E-7.00"),  // the sign held in front in right-to-left text
      QStringLiteral("کل 1300.50 / 999.99 / 6"),
  };
  // The whole list is compared, so the order counts as well as the texts. [Line#] starts at 1
  // again in each group, and 1000 - 999.99 must come out as exactly 0.01.
  EXPECT_EQ(allTexts(*p), expected);
}

TEST(ReportLayoutTest, GroupOptionsAndNestedGroups) {
  // each group on its own page, header repeated when a group runs over
  TReport r;
  r.SetTemplate(fromXml(kGroupedReport));
  setLedgerRows(r);
  // The change is made on the template the report holds, so the next PrepareReport lays it out
  // without reading the XML again. Three accounts then give three pages.
  r.FindBand("GroupHeader1")->StartNewPage = true;
  auto p = r.PrepareReport();
  ASSERT_EQ(p->pageCount(), 3);
  EXPECT_TRUE(p->pageText(1).startsWith(QStringLiteral("حساب 2 بانک")));
  EXPECT_TRUE(p->pageText(2).contains(QStringLiteral("کل 1300.50")));

  // a condition set by the report code: group by name instead
  r.FindBand("GroupHeader1")->StartNewPage = false;
  // The condition works with or without the angle brackets. The rows are not sorted by this field,
  // so a value that comes back later opens a new group.
  r.FindBand("GroupHeader1")->Condition = "RPT_DSList.\"Bes\"";
  p = r.PrepareReport();
  EXPECT_EQ(allTexts(*p).filter(QStringLiteral("حساب")).size(), 5);  // 0,0,50,0,999.99,7 -> runs of equal values

  // nested: Kol, then debit/credit side
  TReport n;
  // The outer footer is written before the inner one to show that the group attribute decides the
  // pairing and the inner group still closes first: s4 comes before k7.
  n.SetTemplate(fromXml(reportXml(
      "<band type=\"groupHeader\" name=\"G1\" height=\"20\" condition='RPT_DSList.\"Kol\"'>" + memo("h1", "K[RPT_DSList.\"Kol\"]") +
      "</band><band type=\"groupHeader\" name=\"G2\" height=\"20\" condition='RPT_DSList.\"Side\"'>" +
      memo("h2", "S[RPT_DSList.\"Side\"]") + "</band><band type=\"masterData\" name=\"M\" height=\"20\">" +
      memo("r", "[RPT_DSList.\"V\"]") + "</band><band type=\"groupFooter\" name=\"F1\" group=\"G1\" height=\"20\">" +
      memo("f1", "k[SUM(RPT_DSList.\"V\")]") + "</band><band type=\"groupFooter\" name=\"F2\" group=\"G2\" height=\"20\">" +
      memo("f2", "s[SUM(RPT_DSList.\"V\")]") + "</band>")));
  // From the third to the fourth row only the account changes, the side stays "b". The inner group
  // has to close and open again all the same, or 4 and 8 would be added into one sum.
  n.SetDataSet(kReportMainDataSet, {"Kol", "Side", "V"}, {{1, "a", 1}, {1, "a", 2}, {1, "b", 4}, {2, "b", 8}});
  EXPECT_EQ(allTexts(*n.PrepareReport()),
            QStringList({"K1", "Sa", "1", "2", "s3", "Sb", "4", "s4", "k7", "K2", "Sb", "8", "s8", "k8"}));
}

TEST(ReportLayoutTest, PagesBreakWithHeadersFootersPageNumbersAndPageSums) {
  QVector<QVector<QVariant>> rows;
  // Row i is worth 10 x i, so any page's sum can be worked out from the row numbers on it, and the
  // whole list gives 10 x 120 x 121 / 2 = 72,600.
  for (int i = 1; i <= 120; ++i) rows.append({i, QString::number(i * 10)});
  const QString xml = reportXml(
      "<band type=\"reportTitle\" name=\"T\" height=\"40\">" + memo("memoTitle", "title") + "</band>"
      "<band type=\"pageHeader\" name=\"PH\" height=\"20\">" + memo("ph", "header [Page#]") + "</band>"
      "<band type=\"masterData\" name=\"M\" height=\"20\">" + memo("row", "row [RPT_DSList.\"N\"]") + "</band>"
      "<band type=\"pageFooter\" name=\"PF\" height=\"20\">" +
      memo("pf", QStringLiteral("صفحه [Page#] از [TotalPages#] جمع صفحه [SUM(RPT_DSList.\"V\")]")) + "</band>"
      "<band type=\"summary\" name=\"S\" height=\"20\">" + memo("sum", "total [SUM(RPT_DSList.\"V\")]") + "</band>");
  TReport r;
  r.SetTemplate(fromXml(xml));
  r.SetDataSet(kReportMainDataSet, {"N", "V"}, rows);
  const auto p = r.PrepareReport();
  ASSERT_GE(p->pageCount(), 3);
  int seen = 0;
  QStringList pageSums;
  for (int i = 0; i < p->pageCount(); ++i) {
    const QStringList lines = p->pageText(i).split('\n');
    SCOPED_TRACE(i);
    // The title stands above the page header and on the first page only; the later pages start
    // with the header.
    EXPECT_EQ(lines.first(), i == 0 ? "title" : QString("header %1").arg(i + 1));
    if (i == 0) { EXPECT_EQ(lines[1], "header 1"); }
    const QString footer = lines.last();
    EXPECT_TRUE(footer.startsWith(QStringLiteral("صفحه %1 از %2").arg(i + 1).arg(p->pageCount()))) << footer.toStdString();
    long long sum = 0;
    for (const QString& l : lines)
      if (l.startsWith("row ")) {
        // The counter runs on across pages, so a row lost, repeated or out of order at a page
        // break fails at that row. The sum starts afresh for each page because the footer adds up
        // only the rows printed above it.
        EXPECT_EQ(l, QString("row %1").arg(++seen));  // every row once, in order
        sum += seen * 10;
      }
    EXPECT_TRUE(footer.endsWith(QString::number(sum))) << footer.toStdString();
    // nothing runs into the page footer
    const double footerTop = p->pages[i].items.back().rect.top();
    // The footer is the last item placed on a page, which is how its top edge was found. The 0.01
    // allows for rounding in the floating-point positions.
    for (const auto& item : p->pages[i].items)
      if (item.text.startsWith("row ")) { EXPECT_LE(item.rect.bottom(), footerTop + 0.01); }
  }
  // The loop only proves that the rows it met were in order; this shows that none are missing at
  // the end.
  EXPECT_EQ(seen, 120);
  EXPECT_TRUE(p->pageText(p->pageCount() - 1).contains("total 72600"));

  // rows per page from a memo the report code sets ("memoCLine")
  r.Template().firstBandOfType(TReportBandType::MasterData)->RowsPerPage = "[memoCLine]";
  auto* band = r.Template().firstBandOfType(TReportBandType::Summary);
  // The memo is hidden and never printed, yet its text can still be read by the RowsPerPage
  // expression. That lets report code set the number by name.
  auto cline = std::make_unique<TReportMemo>();
  cline->Name = "memoCLine";
  cline->Visible = false;
  band->Objects.push_back(std::move(cline));
  ASSERT_TRUE(r.SetMemoText("memoCLine", "26"));
  EXPECT_EQ(r.PrepareReport()->pageCount(), 5);  // 26 + 26 + 26 + 26 + 16
  ASSERT_TRUE(r.SetMemoText("memoCLine", "27"));
  EXPECT_EQ(r.PrepareReport()->pageCount(), 5);  // 27 * 4 = 108, then 12
  ASSERT_TRUE(r.SetMemoText("memoCLine", "60"));
  EXPECT_EQ(r.PrepareReport()->pageCount(), 3);  // about 45 rows fit on A4: the page still breaks
}

TEST(ReportLayoutTest, ObjectsFoundByNameCanBeChangedOrHidden) {
  TReport r;
  r.SetTemplate(fromXml(kGroupedReport));
  setLedgerRows(r);
  EXPECT_NE(r.FindMemo("MEMOTITLE"), nullptr);
  // FindMemo answers null for an object of another kind, while FindObject finds bands too.
  EXPECT_EQ(r.FindMemo("GroupHeader1"), nullptr);  // a band is not a memo
  EXPECT_NE(r.FindObject("GroupHeader1"), nullptr);
  EXPECT_EQ(r.FindObject("memoNotThere"), nullptr);
  // A name the template lacks gives false and no exception, so report code can set a memo whether
  // or not the template has it.
  EXPECT_FALSE(r.SetMemoText("memoNotThere", "x"));
  EXPECT_FALSE(r.SetVisible("memoNotThere", false));

  // Replacing the title also matters for the checks below: its own text contained the words that
  // are searched for to show that the footers are gone.
  EXPECT_TRUE(r.SetMemoText("memoTitle", QStringLiteral("شرکت نمونه")));
  EXPECT_TRUE(r.SetVisible("memoTotal", false));
  EXPECT_TRUE(r.SetVisible("GroupFooter1", false));
  // Raised from 30 to 145, so everything after the title has to move down by the difference.
  r.FindBand("T")->Height = 145;
  const auto p = r.PrepareReport();
  const QStringList texts = allTexts(*p);
  EXPECT_EQ(texts.first(), QStringLiteral("شرکت نمونه"));
  EXPECT_TRUE(texts.filter(QStringLiteral("جمع")).isEmpty());
  EXPECT_TRUE(texts.filter(QStringLiteral("کل ")).isEmpty());
  // the first group header starts below the taller title
  EXPECT_NEAR(p->pages[0].items[1].rect.top(), mmToUnits(10) + 145, 0.01);
}

TEST(ReportLayoutTest, AutoHeightGrowsTheBand) {
  TReport r;
  r.SetTemplate(fromXml(reportXml("<band type=\"masterData\" name=\"M\" height=\"20\">" +
                                  memo("d", "[RPT_DSList.\"Comment\"]", "autoHeight=\"true\"") +
                                  memo("frame", "", "stretchToBand=\"true\"") + "</band>")));
  // The second row's text is repeated twenty times to run over several lines in a memo 400 wide,
  // with a short row on each side of it to show that only this row grows.
  r.SetDataSet(kReportMainDataSet, {"Comment"},
               {{QStringLiteral("کوتاه")}, {QString(QStringLiteral("شرح بسیار بلند سند ")).repeated(20)}, {"x"}});
  const auto p = r.PrepareReport();
  const auto& items = p->pages[0].items;
  // Two memos for each of three rows, in order: items 2 and 3 are the long row, item 4 starts the
  // next. The count has to hold before the items are indexed.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_DOUBLE_EQ(items[0].rect.height(), 20);
  EXPECT_GT(items[2].rect.height(), 60);                     // several lines
  EXPECT_DOUBLE_EQ(items[3].rect.height(), items[2].rect.height());  // stretched with its band
  EXPECT_DOUBLE_EQ(items[4].rect.top(), items[2].rect.bottom());     // next row below it
}

TEST(ReportLayoutTest, EmptyDataStillPrintsTitleAndSummary) {
  TReport r;
  r.SetTemplate(fromXml(kGroupedReport));
  r.SetDataSet(kReportMainDataSet, {"Kol", "KolName", "Bed", "Bes"}, {});
  auto p = r.PrepareReport();
  EXPECT_EQ(p->pageCount(), 1);
  // Without rows no group header, data or footer is printed. SUM and COUNT give 0, but MAX has
  // nothing to choose from and prints empty, which leaves the two blanks between the slashes.
  EXPECT_EQ(allTexts(*p), QStringList({QStringLiteral("جمع کل بدهکار: 0"), QStringLiteral("کل 0 /  / 0")}));
  // no dataset bound at all: a warning, not a crash
  TReport none;
  none.SetTemplate(fromXml(kGroupedReport));
  p = none.PrepareReport();
  EXPECT_EQ(p->pageCount(), 1);
  EXPECT_TRUE(p->warnings.join("").contains("RPT_DSList"));
}

// ------------------------------------------------------------ text direction

TEST(ReportTextDirectionTest, TheFirstLetterGivesTheParagraphItsDirection) {
  // The fallback counts only when no letter decides: the same date follows the fallback in both
  // rows, while blanks and punctuation before the first letter are passed over.
  struct Case {
    QString text;
    Qt::LayoutDirection fallback, expected;
  } cases[] = {
      {QStringLiteral("از سند :"), Qt::LeftToRight, Qt::RightToLeft},
      {QStringLiteral("  : تاریخ"), Qt::LeftToRight, Qt::RightToLeft},
      {QStringLiteral("PDF فایل"), Qt::RightToLeft, Qt::LeftToRight},
      {QStringLiteral("1405/09/21"), Qt::RightToLeft, Qt::RightToLeft},
      {QStringLiteral("1405/09/21"), Qt::LeftToRight, Qt::LeftToRight},
      // letters inside an isolate do not count
      {Bidi::isolateLtr(QStringLiteral("/tmp/a")) + QStringLiteral(" ساخته نشد"), Qt::LeftToRight, Qt::RightToLeft},
      // letters beyond the first 65536 come as two halves, read as one letter
      {QString::fromUcs4(U"\U00010900 abc"), Qt::LeftToRight, Qt::RightToLeft},
      {QString::fromUcs4(U"\U0001D400 \u0627"), Qt::RightToLeft, Qt::LeftToRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(Bidi::paragraphDirection(c.text, c.fallback), c.expected);
  }
  // A path is wrapped in a left-to-right isolate for display. Reading it back has to strip the
  // marks, or the text shown could not be used as a path again.
  const QString shown = Bidi::pathText(QStringLiteral("/home/کاربر/پشتیبان"));
  EXPECT_TRUE(shown.startsWith(QChar(Bidi::kLRI)));
  EXPECT_EQ(Bidi::pathFromText(shown), QStringLiteral("/home/کاربر/پشتیبان"));
}

// A code of digits joined by "-" beside Persian letters is isolated left to
// right (the letters would turn its parts around); dates, amounts and text
// already isolated stay as they are.
TEST(ReportTextDirectionTest, CodesBesidePersianWordsAreIsolated) {
  const QString lri(QChar(Bidi::kLRI)), pdi(QChar(Bidi::kPDI));
  // Only digits joined by "-" alone are wrapped. A slash, a decimal point or a leading minus marks
  // a date or an amount and leaves the text as it is, and a full stop after the code stays outside
  // the isolate.
  const struct {
    QString text, expected;
  } cases[] = {
      {QStringLiteral("طرف حساب: علی (102-1-1-5)"), QStringLiteral("طرف حساب: علی (") + lri + "102-1-1-5" + pdi + ")"},
      {QStringLiteral("تلفن 021-88776655."), QStringLiteral("تلفن ") + lri + "021-88776655" + pdi + "."},
      {QStringLiteral("کد ۱۰۲-۱-۵ و 7-8"),
       QStringLiteral("کد ") + lri + QStringLiteral("۱۰۲-۱-۵") + pdi + QStringLiteral(" و ") + lri + "7-8" + pdi},
      {QStringLiteral("تاریخ: 1403/02/01"), QStringLiteral("تاریخ: 1403/02/01")},
      {QStringLiteral("از 1403/01/01-1403/12/29"), QStringLiteral("از 1403/01/01-1403/12/29")},
      {QStringLiteral("مانده: -1,250,000"), QStringLiteral("مانده: -1,250,000")},
      {QStringLiteral("نرخ 1.5-2"), QStringLiteral("نرخ 1.5-2")},
      {QStringLiteral("کد: ") + lri + "102-1-1-5" + pdi, QStringLiteral("کد: ") + lri + "102-1-1-5" + pdi},
      {QStringLiteral("بدون کد"), QStringLiteral("بدون کد")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(Bidi::isolateCodes(c.text).toStdString(), c.expected.toStdString());
  }
}

TEST(ReportOutputTest, ALabelWithAColonIsLaidOutRightToLeftWhateverTheMemoSays) {
  ReportFonts::ensureSubstitutions();
  // Right-aligned, a right-to-left "از سند :" starts at the right edge with the
  // letters of "از سند" and ends with the colon on the left: its right part
  // is the same picture as "از سند" alone. Laid out left to right the colon
  // would sit at the right edge instead.
  auto rightPart = [](const QString& text, const char* rtl) {
    TReport r;
    r.SetTemplate(fromXml(reportXml("<band type=\"reportTitle\" name=\"T\" height=\"40\">" +
                                    memo("m", text, QStringLiteral("hAlign=\"right\" rtl=\"%1\"").arg(rtl)) +
                                    "</band>")));
    const QImage img = r.PrepareReport()->renderPage(0, 96);
    const int y0 = qRound(mmToUnits(10)), x0 = qRound(mmToUnits(10));
    // At 96 dots per inch one report unit is one pixel, so this cuts out the last 60 of the memo's
    // 400 units, one line high.
    return img.copy(x0 + 340, y0, 60, 20);
  };
  // dark pixels of the right part that differ between two pictures, as a share of the ink
  auto differ = [](const QImage& a, const QImage& b) {
    int ink = 0, diff = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) {
        const bool ia = qGray(a.pixel(x, y)) < 128, ib = qGray(b.pixel(x, y)) < 128;
        ink += ia || ib;
        diff += ia != ib;
      }
    // The share runs from 0 for the same picture to 1 for no dark pixel in common. Two blank
    // pictures also give 1, so text that is not drawn at all fails the check for likeness.
    return ink ? double(diff) / ink : 1.0;
  };
  // The memo's own rtl setting must not matter, since the first letter of the text decides the
  // direction.
  for (const char* rtl : {"true", "false"}) {
    SCOPED_TRACE(rtl);
    const QImage word = rightPart(QStringLiteral("از سند"), rtl);
    EXPECT_LT(differ(rightPart(QStringLiteral("از سند :"), rtl), word), 0.2);
    // A counter-check that the measure can see a misplaced colon: put first, it takes the right
    // edge and pushes the letters aside, which has to change well over a third of the ink.
    EXPECT_GT(differ(rightPart(QStringLiteral(": از سند"), rtl), word), 0.4);
  }
}

// ------------------------------------------------------------ output

TEST(ReportOutputTest, PagesRenderPersianTextRightToLeft) {
  // Has to come before any font is asked for, because the family names in the templates are mapped
  // to installed fonts here.
  ReportFonts::ensureSubstitutions();
  // the template fonts resolve to installed fonts that have the Persian letters
  for (const char* family : {"BenyaminNum", "B Titr", "Melody"}) {
    SCOPED_TRACE(family);
    QFont f(QString::fromLatin1(family));
    const QRawFont raw = QRawFont::fromFont(f);
    for (QChar c : QStringLiteral("سندپژگکی۰۹"))
      EXPECT_TRUE(raw.supportsCharacter(c)) << QFontInfo(f).family().toStdString() << " lacks " << int(c.unicode());
  }
  // right-aligned right-to-left text lies against the right edge of its box
  TReport r;
  r.SetTemplate(fromXml(reportXml("<band type=\"reportTitle\" name=\"T\" height=\"40\">" +
                                  memo("m", QStringLiteral("سلام"), "hAlign=\"right\"") + "</band>")));
  const QImage img = r.PrepareReport()->renderPage(0, 96);
  const int y0 = qRound(mmToUnits(10)), x0 = qRound(mmToUnits(10));
  // Starting values outside the picture on both sides: the first dark pixel replaces them, and a
  // maxX still at -1 means that nothing was drawn in the box.
  int minX = img.width(), maxX = -1;
  for (int y = y0; y < y0 + 20; ++y)
    for (int x = x0; x < x0 + 400; ++x)
      if (qGray(img.pixel(x, y)) < 128) {
        minX = qMin(minX, x);
        maxX = qMax(maxX, x);
      }
  ASSERT_GE(maxX, 0) << "nothing drawn";
  // The word is short, so its ink has to lie within the last 100 of the box's 400 pixels and come
  // within 20 of the right edge, which leaves room for the padding.
  EXPECT_GT(minX, x0 + 300);
  EXPECT_GT(maxX, x0 + 380);
}

// A title the layout measures on one line prints on one line, also when it
// takes its box's whole width: a PDF lays text out a little wider than the
// layout's measure and would otherwise break it, its last word falling below
// a box of one line's height. A code beside Persian words prints in its own
// order ("102-1-1-5", as the invoice prints it alone).
TEST(ReportOutputTest, ATitleMeasuredOnOneLineAndACodePrintAsTheyAre) {
  ReportFonts::ensureSubstitutions();
  const QStringList titles = {QStringLiteral("شماره چک / فیش"), QStringLiteral("تاریخ سررسید"),
                              QStringLiteral("جمع مبلغ فروش و ب.خرید"), QStringLiteral("کاربر صادر کننده")};
  TReportFont font;
  font.family = QStringLiteral("Melody");
  font.size = 10;
  font.bold = true;
  // Measures with the same font and device as the layout, so the boxes below can be made to fit
  // its figures exactly. The cast is needed because QFontMetricsF takes a non-const device.
  const QFontMetricsF fm(font.toQFont(96), const_cast<QPaintDevice*>(ReportPaint::measureDevice()));
  QString bands = "<band type=\"reportTitle\" name=\"T\" height=\"300\">";
  // Each box is as wide as its title plus the padding on both sides and a quarter of a unit, so
  // the slightest extra width in the output would break the line. The boxes stand 40 apart and are
  // 24 high, which keeps their ink separate.
  for (int i = 0; i < titles.size(); ++i)
    bands += QStringLiteral("<memo name=\"t%1\" left=\"300\" top=\"%2\" width=\"%3\" height=\"24\" hAlign=\"center\" "
                            "vAlign=\"center\" rtl=\"true\" wordWrap=\"true\"><font family=\"Melody\" size=\"10\" "
                            "bold=\"true\"/><text>%4</text></memo>")
                 .arg(i)
                 .arg(i * 40)
                 .arg(fm.horizontalAdvance(titles[i]) + 2 * TReportMemo().Padding + 0.25)
                 .arg(titles[i].toHtmlEscaped());
  bands += memo("party", QStringLiteral("طرف حساب: علی رضایی (102-1-1-5)"), "hAlign=\"right\"", 200) + "</band>";
  TReport r;
  r.SetTemplate(fromXml(reportXml(bands)));
  const auto p = r.PrepareReport();
  EXPECT_TRUE(testsupport::EveryTextFitsItsBox(*p));
  QTemporaryDir dir;
  const QString pdf = dir.filePath("titles.pdf");
  ASSERT_TRUE(p->exportPdf(pdf));
  const QStringList lines = testsupport::PdfLinesRightToLeft(pdf);
  // A whole line has to equal the title. If its last word had fallen to a second line, the title
  // would appear only in pieces.
  for (const QString& t : titles) EXPECT_TRUE(lines.contains(t)) << t.toStdString() << " not on one line:\n"
                                                                 << lines.join('\n').toStdString();
  // read left to right as it lies on the page: the code in its own order
  const QString all = lines.join('\n');
  EXPECT_TRUE(all.contains(QStringLiteral("طرف حساب: علی رضایی"))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("102-1-1-5"))) << all.toStdString();
  // The mixed-up order is looked for by name, since text that runs right to left would turn the
  // parts of the code around this way.
  EXPECT_FALSE(all.contains(QStringLiteral("5-1-1-102"))) << all.toStdString();
  // the picture: each title one line high, clear of its box's sides
  const QImage page = testsupport::PdfFirstPage(pdf, testsupport::PictureCheck::PictureDir() + "/report_titles");
  ASSERT_FALSE(page.isNull());
  for (const auto& item : p->pages[0].items) {
    // The titles are named t0, t1 and so on; the memo with the account's name and code is passed
    // over.
    if (!item.object->Name.startsWith('t')) continue;
    SCOPED_TRACE(item.text.toStdString());
    const QRect ink = testsupport::PictureCheck::InkBounds(page, item.rect.toAlignedRect());
    ASSERT_FALSE(ink.isEmpty());
    // One line of ink stays under 1.4 times the font's line height, and two lines could not. The
    // sides allow one pixel for smoothed edges.
    EXPECT_LT(ink.height(), fm.height() * 1.4) << "more than one line";
    EXPECT_GT(ink.left(), item.rect.left() - 1);
    EXPECT_LT(ink.right(), item.rect.right() + 1);
  }
}

TEST(ReportOutputTest, AWordWiderThanItsMemoShrinksToFitOnOneLine) {
  ReportFonts::ensureSubstitutions();
  struct Case {
    const char* name;
    QString text;
    bool shrinkToFit;
    bool smaller;  // drawn below the memo's own size
  };
  const Case cases[] = {
      {"a thirteen-digit code", QStringLiteral("1001000123456"), true, true},
      {"an amount of a thousand billion, not broken at its commas", QStringLiteral("1,000,000,000,000"), true, true},
      {"a code that fits keeps its size", QStringLiteral("1001"), true, false},
      {"words that fit each keep their size and wrap", QStringLiteral("کالای خوب شیر"), true, false},
      {"without the option the memo draws as it always did", QStringLiteral("1001000123456"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TReport r;
    r.SetTemplate(fromXml(reportXml(
        "<band type=\"reportTitle\" name=\"T\" height=\"60\"><memo name=\"m\" left=\"100\" top=\"0\" width=\"60\" "
        "height=\"60\" hAlign=\"center\" rtl=\"false\"" + QString(c.shrinkToFit ? " shrinkToFit=\"true\"" : "") +
        "><font family=\"BenyaminNum\" size=\"9\"/><text>" + c.text.toHtmlEscaped() + "</text></memo></band>")));
    const auto p = r.PrepareReport();
    const TPreparedItem& item = p->pages[0].items.at(0);
    const auto& m = static_cast<const TReportMemo&>(*item.object);
    // Asks the painter's own rule for the size it picks in this box. The memo's size is 9, so
    // anything below that means the text was shrunk, and it may not go under the smallest size
    // allowed.
    const double size = ReportPaint::fittedFontSize(m, item.rect.width(), item.text);
    EXPECT_EQ(size < 9, c.smaller) << size;
    EXPECT_GE(size, ReportPaint::kSmallestFontSize);
    // Without the option the code may break or run over its box, so the picture checks below do
    // not apply to it.
    if (!c.shrinkToFit) continue;
    // drawn whole: its ink as wide as the text at the size drawn and clear of
    // the box's sides, a word on one line (at four times the report's resolution)
    const QImage img = p->renderPage(0, 4 * 96);
    // The picture is drawn at four times the report's resolution, so the box is scaled by 4 to
    // match.
    const QRect box(item.rect.topLeft().toPoint() * 4, item.rect.size().toSize() * 4);
    const QRect ink = testsupport::PictureCheck::InkBounds(img, box);
    ASSERT_FALSE(ink.isEmpty());
    TReportFont font = m.Font;
    font.size = size;
    const double width = QFontMetricsF(font.toQFont(96)).horizontalAdvance(c.text);
    // Ink is a little narrower than the measured advance, hence 0.7. A code cut off or split over
    // two lines would fall well short of that. The text with blanks is left out because it is
    // meant to wrap.
    if (!c.text.contains(' ')) { EXPECT_GT(ink.width(), 4 * width * 0.7) << "cut short"; }
    EXPECT_GT(ink.left(), box.left() + 4);
    EXPECT_LT(ink.right(), box.right() - 4);
    // The box is 60 units high and has room for a second line, so the height of the ink is what
    // shows a break: a single line stays under 20 units.
    if (!c.text.contains(' ')) { EXPECT_LT(ink.height(), 4 * 20) << "broken over lines"; }
  }
}

class PrintReportsTest : public DbTest {
 protected:
  void SetUp() override {
    // Comes first, because the data module and its connection, used right after, are set up by the
    // base fixture.
    DbTest::SetUp();
    QDir().mkpath(dm->sReportFielPath);
    dm->MainADOFun.ExecuteSQLCmd(
        "CREATE TABLE rpt_rows (id integer, hesabname varchar(50), bed numeric(25,0), kol integer)",
        dm->MainADOConnection);
    // Integer division puts 40 rows in each account: rows 1 to 40 in 1, 41 to 80 in 2, 81 to 120
    // in 3, and the last ten in 4. The amount is the row number times 1000.
    dm->MainADOFun.ExecuteSQLCmd(
        "INSERT INTO rpt_rows SELECT g, 'حساب ' || g, g * 1000, (g - 1) / 40 + 1 FROM generate_series(1, 130) g",
        dm->MainADOConnection);
    dm->sCompamy_Name_ReportTitle = QStringLiteral("شرکت بازرگانی کلوارو");
  }
  void writeTemplate(const QString& name, const QString& xml) {
    // The name is appended directly, so the folder path has to end in a separator. A file that
    // cannot be opened ends only this helper, and the test goes on without its template.
    QFile f(dm->sReportFielPath + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml.toUtf8());
  }
  // Without the title band there is no memoTitle, which is the memo the form puts the company name
  // into. The amount's memo starts at 420, clear of the name's 400 units.
  static QString cardTemplate(bool withTitle) {
    return reportXml(
        (withTitle ? "<band type=\"reportTitle\" name=\"T\" height=\"40\">" +
                         memo("memoTitle", "", "hAlign=\"center\"") + "</band>"
                   : QString()) +
        "<band type=\"groupHeader\" name=\"GroupHeader1\" height=\"24\" condition='RPT_DSList.\"Kol\"'>" +
        memo("memoKol", QStringLiteral("کل [RPT_DSList.\"Kol\"]")) + "</band>" +
        "<band type=\"masterData\" name=\"MasterData1\" height=\"20\">" +
        memo("memoName", "[RPT_DSList.\"HesabName\"]") +
        "<memo name=\"memoBed\" left=\"420\" top=\"0\" width=\"150\" height=\"20\" format=\"#,##0\"><text>"
        "[RPT_DSList.\"Bed\"]</text></memo></band>" +
        "<band type=\"pageFooter\" name=\"PF\" height=\"20\">" +
        memo("memoPage", QStringLiteral("صفحه [Page#] از [TotalPages#]"), "hAlign=\"center\"") + "</band>");
  }
  // As a fixture member it exists before SetUp runs and outlasts TearDown, so no form in these
  // tests can open a real window.
  PresenterScope ui;
};

TEST_F(PrintReportsTest, PreviewRunsTheBoundQueryAndFillsTheTitle) {
  writeTemplate("AccountCard.fr3", cardTemplate(true));
  TfrmPrintReports form;
  // The form makes itself known through the global pointer as soon as it is built; the pointer is
  // null again once the form is gone.
  EXPECT_EQ(frmPrintReports, &form);
  form.sSQLReport = "  SELECT HesabName, Bed, Kol FROM rpt_rows WHERE id <= :last ORDER BY id  ";
  // The parameter may be named with its colon, and the SQL above has blanks on both sides, to show
  // that callers may pass either form.
  form.SQLParams = {{":last", 120}};
  form.sReportFileName = "AccountCard.fr3";
  ASSERT_TRUE(form.PrintPreview_Design(true));
  ASSERT_EQ(ui.presenter.calls, QStringList{"preview"});
  const auto& p = *ui.presenter.lastPrepared;
  EXPECT_GE(p.pageCount(), 3);
  EXPECT_EQ(p.pageText(0).split('\n').first(), dm->sCompamy_Name_ReportTitle);
  const QStringList all = allTexts(p);
  EXPECT_EQ(all.filter(QStringLiteral("حساب ")).size(), 120);
  EXPECT_TRUE(all.contains("120,000"));
  // Rows 1 to 120 cover three accounts. The blank in the search text matters, because the company
  // name in the title contains the same two letters followed by others.
  EXPECT_EQ(all.filter(QStringLiteral("کل ")).size(), 3);
  EXPECT_TRUE(answers.entries.isEmpty());
}

TEST_F(PrintReportsTest, PdfOfManyRowsHasSeveralPagesAndSearchablePersianText) {
  writeTemplate("AccountCard.fr3", cardTemplate(true));
  TfrmPrintReports form;
  // Hands over a query that is already open instead of SQL text. The lambda keeps the query local
  // and returns it, so the form does not depend on anything left in the test.
  form.SetReportQuery([&] {
    TADOQuery q;
    q.Open(dm->MainADOConnection, "SELECT HesabName, Bed, Kol FROM rpt_rows WHERE id <= :n ORDER BY id",
           {{":n", 120}});
    return q;
  }());
  form.sReportFileName = "AccountCard.fr3";
  ASSERT_TRUE(form.PrintPreview_Design(true));
  const QString pdf = programDir->path() + "/card.pdf";
  QString err;
  ASSERT_TRUE(form.frxReportMain.ExportToPdf(pdf, &err)) << err.toStdString();
  ASSERT_TRUE(QFileInfo(pdf).size() > 1000);

  // The export has been checked by now, so a machine without these tools loses only the look
  // inside the file.
  if (tool("pdfinfo").isEmpty() || tool("pdftotext").isEmpty() || tool("pdftoppm").isEmpty())
    GTEST_SKIP() << "poppler-utils is not installed";
  const QString info = run(tool("pdfinfo"), {pdf});
  const QRegularExpression pagesRe("Pages:\\s+(\\d+)");
  const int pages = pagesRe.match(info).captured(1).toInt();
  EXPECT_EQ(pages, ui.presenter.lastPrepared->pageCount());
  EXPECT_GE(pages, 3);
  // Qt writes the shaped glyphs' Unicode as Arabic presentation forms and
  // pdftotext wraps runs in direction marks: compare the compatibility form
  QString text = run(tool("pdftotext"), {"-enc", "UTF-8", pdf, "-"}).normalized(QString::NormalizationForm_KC);
  // Takes out the invisible direction marks, which would otherwise sit between the letters and
  // keep the plain texts below from matching.
  text.remove(QRegularExpression(QStringLiteral("[\\x{202A}-\\x{202E}\\x{200E}\\x{200F}]")));
  EXPECT_TRUE(text.contains(dm->sCompamy_Name_ReportTitle)) << text.left(400).toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("حساب 57"))) << text.left(400).toStdString();
  // pdftotext places the digits of a mixed line by its own rules: compare without blanks
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("صفحه\\s*2\\s*از\\s*%1").arg(pages))));

  // the page picture: Persian glyphs drawn (ink in the title line), the right half inked first
  const QString png = programDir->path() + "/page";
  // Draws page 1 alone at 72 dots per inch, enough to count dark pixels.
  QProcess::execute(tool("pdftoppm"), {"-f", "1", "-l", "1", "-r", "72", "-png", pdf, png});
  QImage img(png + "-1.png");
  // pdftoppm pads the page number in the file name to the number of digits of the page count, so a
  // longer document gives -01.
  if (img.isNull()) img.load(png + "-01.png");
  ASSERT_FALSE(img.isNull());
  int ink = 0;
  // The top eighth of the page holds the margin and the title band, so ink found there comes from
  // the top of the report and not from its many rows.
  for (int y = 0; y < img.height() / 8; ++y)
    for (int x = 0; x < img.width(); ++x) ink += qGray(img.pixel(x, y)) < 128;
  EXPECT_GT(ink, 100);
}

TEST_F(PrintReportsTest, TemplateWithoutTitleMissingTemplateAndBadSql) {
  writeTemplate("KolPrint.fr3", cardTemplate(false));
  {
    TfrmPrintReports form;
    form.sSQLReport = "SELECT HesabName, Bed, Kol FROM rpt_rows ORDER BY id";
    form.sReportFileName = "KolPrint.fr3";
    EXPECT_TRUE(form.PrintPreview_Design(true));
    EXPECT_EQ(ui.presenter.calls, QStringList{"preview"});
    // A template without a title memo is still printed; it just goes without the company name.
    EXPECT_FALSE(allTexts(*ui.presenter.lastPrepared).contains(dm->sCompamy_Name_ReportTitle));
  }
  EXPECT_EQ(frmPrintReports, nullptr);
  {
    TfrmPrintReports form;
    form.sSQLReport = "SELECT HesabName FROM rpt_rows";
    // The folder parts are dropped from the name and only the last part is looked for, so a report
    // name cannot lead out of the report folder.
    form.sReportFileName = "..\\..\\NoSuch.fr3";
    EXPECT_FALSE(form.PrintPreview_Design(true));
    ASSERT_EQ(answers.entries.size(), 1);
    EXPECT_EQ(answers.entries[0].kind, ErrorMsg);
    // only the report folder is looked in
    EXPECT_TRUE(answers.entries[0].text.contains(dm->sReportFielPath + "NoSuch.fr3"));
    // Still the one call from the first print: with its template missing the form shows a message
    // and opens no preview.
    EXPECT_EQ(ui.presenter.calls.size(), 1);
  }
  {
    TfrmPrintReports form;
    form.sSQLReport = "SELECT nothing FROM no_such_table";
    form.sReportFileName = "KolPrint.fr3";
    // An error in the query is not turned into a message here; it leaves as an exception for the
    // caller, unlike the missing template.
    EXPECT_THROW(form.PrintPreview_Design(true), EDatabaseError);
  }
}

TEST_F(PrintReportsTest, DesignerNeedsTheRight) {
  writeTemplate("KolPrint.fr3", cardTemplate(true));
  TfrmPrintReports form;
  form.sSQLReport = "SELECT HesabName, Bed, Kol FROM rpt_rows ORDER BY id";
  form.sReportFileName = "KolPrint.fr3";
  // The argument picks the window: true asks for the preview, false for the designer. With no
  // check installed the designer is refused, and the user gets the refusal text.
  EXPECT_FALSE(form.PrintPreview_Design(false));
  EXPECT_TRUE(ui.presenter.calls.isEmpty());
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].text, ReportUi::designRefusedText());

  bool asked = false;
  // Replaces the empty check from the presenter scope for the rest of this test; the flag shows
  // that the form really asks before it opens the designer.
  ui.hooks.install(&ReportUi::setDesignAccessCheck, [&] {
    asked = true;
    return true;
  });
  EXPECT_TRUE(form.PrintPreview_Design(false));
  EXPECT_TRUE(asked);
  EXPECT_EQ(ui.presenter.calls, QStringList{"design"});
  // the designer sees the template with its rows bound
  EXPECT_EQ(allTexts(*ui.presenter.lastPrepared).filter(QStringLiteral("حساب ")).size(), 130);

  // a template that does not exist yet opens as a new design under that name
  form.sReportFileName = "NewReport.fr3";
  // The same missing file that stops a preview is no obstacle for the designer: it starts from the
  // standard new template, and the name is kept for the first save.
  EXPECT_TRUE(form.PrintPreview_Design(false));
  EXPECT_EQ(form.frxReportMain.FileName(), dm->sReportFielPath + "NewReport.fr3");
  EXPECT_NE(form.frxReportMain.FindMemo("memoTitle"), nullptr);
}

// ------------------------------------------------------------ designer

TEST(ReportDesignerTest, EditsSaveTheSameFormatAndThePreviewFollows) {
  RecordingAnswerer answers;
  // Built after the answerer and so destroyed before it, which keeps the hook from outliving the
  // object it points to.
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, &answers);
  QTemporaryDir dir;
  const QString path = dir.path() + "/Designed.fr3";
  TReport r;
  r.SetTemplate(TfrmPrintReports::NewTemplate());
  r.SetFileName(path);
  setLedgerRows(r);
  {
    TReportDesigner d(r);
    EXPECT_EQ(d.previewPageCount(), 1);
    // The selection decides where the next object goes, so the band has to be selected before the
    // memo is added.
    ASSERT_TRUE(d.selectByName("MasterData1"));
    TReportObject* o = d.addObject(TReportObjectKind::Memo);
    ASSERT_EQ(o->kind(), TReportObjectKind::Memo);
    EXPECT_EQ(r.Template().bandOf(o), r.FindBand("MasterData1"));
    // the property editor writes into the template
    auto* name = d.findChild<QLineEdit*>("prop_Name");
    ASSERT_NE(name, nullptr);
    name->setText("memoBed");
    // setText alone does not count as finished editing, so the signal a user's Enter or leaving
    // the field would cause is sent by hand.
    emit name->editingFinished();
    EXPECT_EQ(o->Name, "memoBed");
    // Looked up again after the rename, so the test does not lean on the first editor still being
    // there.
    name = d.findChild<QLineEdit*>("prop_Name");
    name->setText("memoTitle");  // taken: refused, name kept
    emit name->editingFinished();
    EXPECT_EQ(o->Name, "memoBed");
    EXPECT_EQ(answers.entries.size(), 1);
    static_cast<TReportMemo*>(o)->Text = "[RPT_DSList.\"Bed\"]";
    TReportBand* gh = d.addBand(TReportBandType::GroupHeader);
    gh->Condition = "RPT_DSList.\"Kol\"";
    gh->StartNewPage = true;
    // The text and the group were written straight into the template, past the property editor, so
    // the designer has to be told before its preview is drawn again.
    d.templateChanged();
    d.refreshPreview();
    // The new group starts a page for each account, and the three accounts give three pages where
    // there was one.
    EXPECT_EQ(d.previewPageCount(), 3);
    EXPECT_TRUE(d.isModified());
    ASSERT_TRUE(d.save());
    EXPECT_FALSE(d.isModified());
    d.select(r.FindObject("memoPageNum"));
    // Deleted after the save on purpose: the memo goes from the open template, yet must still be
    // in the file that is read back.
    d.deleteSelected();
    EXPECT_EQ(r.FindObject("memoPageNum"), nullptr);
  }
  TReport back;
  ASSERT_TRUE(back.LoadFromFile(path));
  EXPECT_NE(back.FindMemo("memoBed"), nullptr);
  EXPECT_NE(back.FindMemo("memoPageNum"), nullptr);  // deleted after the save
  EXPECT_TRUE(back.FindBand("GroupHeader1")->StartNewPage);
  setLedgerRows(back);
  EXPECT_TRUE(allTexts(*back.PrepareReport()).contains("1000"));
}

// Closing the designer over unsaved changes asks whether to save them: «بلی»
// saves and closes, «خیر» closes without them, and Esc or the box's close
// button at the question keeps the designer open with its changes.
TEST(ReportDesignerTest, ClosingOverChangesAsksAndAQuestionPutOffKeepsThem) {
  const struct Case {
    const char* name;
    testsupport::Answer answer;
    // Closing and saving are separate outcomes: "no" closes without a file, while "put off"
    // neither closes nor saves.
    bool closes, saved;
  } cases[] = {{"yes", true, true, true}, {"no", false, true, false}, {"put off", TReply::NotNow, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingAnswerer answers;
    testsupport::HookGuard hooks;
    hooks.install(&MessageService::setAnswerer, &answers);
    QTemporaryDir dir;
    TReport r;
    r.SetTemplate(TfrmPrintReports::NewTemplate());
    r.SetFileName(dir.path() + "/Designed.fr3");
    setLedgerRows(r);
    TReportDesigner d(r);
    d.show();
    d.addBand(TReportBandType::GroupHeader);
    ASSERT_TRUE(d.isModified());
    // Queued before the close, because close() asks its question and needs the answer before it
    // returns.
    answers.answers = {c.answer};
    EXPECT_EQ(d.close(), c.closes);
    EXPECT_EQ(answers.texts(), QStringList{"تغییرات قالب گزارش ذخیره شود؟"});
    EXPECT_EQ(d.isVisible(), !c.closes);
    // After "no" the window is gone but the changes still count as unsaved; only a save clears the
    // mark.
    EXPECT_EQ(d.isModified(), !c.saved);
    EXPECT_EQ(QFile::exists(dir.path() + "/Designed.fr3"), c.saved);
  }
}

TEST(ReportTextTest, DateAndTheProgramsNumberWords) {
  testsupport::HookGuard hooks;
  // Today is held at 20 March 2024, the first day of 1403 in the Persian calendar, so the printed
  // date does not depend on the day the test runs.
  hooks.install(&DateClock::setToday, QDate(2024, 3, 20));
  TReport r;
  // The "|" after a value makes its blanks visible: the words for 12 start with a blank and end
  // without one, and 12.5, not a whole number, gives nothing at all.
  r.SetTemplate(fromXml(reportXml("<band type=\"reportTitle\" name=\"T\" height=\"20\">" +
                                  memo("a", "[Date]") + memo("b", "[ConvertAdadToHoroof('12')]|") +
                                  memo("c", "[ConvertAdadToHoroof('12.5')]|") + memo("d", "[PersianDigits(Date)]") +
                                  "</band>")));
  EXPECT_EQ(allTexts(*r.PrepareReport()),
            QStringList({"1403/01/01", QStringLiteral(" دوازده|"), "|", QStringLiteral("۱۴۰۳/۰۱/۰۱")}));
}

// ------------------------------------------------------------ date dialog

TEST(InputDateTest, OneOrTwoDatesAndTheReportCommands) {
  RecordingAnswerer answers;
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, &answers);
  hooks.install(&DateClock::setToday, QDate(2024, 3, 20));
  {
    TfrmInputDate two;
    two.PrepareEdit(QStringLiteral("راس گیری"), QStringLiteral("از تاریخ:"), true, true, QStringLiteral("تا تاریخ:"));
    two.show();
    EXPECT_TRUE(two.pnlDate2->isVisible());
    EXPECT_EQ(two.pnlHeader->text(), QStringLiteral("راس گیری"));
    EXPECT_EQ(two.edDate1->GetDateValue(), "1403/01/01");
    EXPECT_EQ(two.edDate2->GetDateValue(), "1403/01/01");
    // Kept for comparison with the dialog below, which asks for one date only and has to come out
    // lower.
    const int twoHeight = two.height();

    TfrmInputDate one;
    one.PrepareEdit(QStringLiteral("راس گیری"), QStringLiteral(" تاریخ مبنا:"), false, false, QString());
    one.show();
    EXPECT_FALSE(one.pnlDate2->isVisible());
    EXPECT_EQ(one.lblDate1->text(), QStringLiteral(" تاریخ مبنا:"));
    EXPECT_EQ(one.edDate1->GetDateValue(), "");
    EXPECT_LT(one.height(), twoHeight);  // shrinks to one row
    // An empty date may be left; the check on leaving a date refuses only what was typed wrong.
    EXPECT_TRUE(one.edDate1->CheckDateInExit());

    // without the report flag Ctrl+P and Ctrl+D do nothing; F2 still confirms with the preview
    EXPECT_EQ(one.popDesign->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(one.popPrint->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    // Set to false first, so that true further down can only have come from the F2 command.
    one.bPreView = false;
    // The shortcuts exist in this dialog as well, but their commands must neither close it nor set
    // a result.
    one.popDesign->trigger();
    one.popPrint->trigger();
    EXPECT_TRUE(one.isVisible());
    EXPECT_FALSE(one.bResult);
    one.N1->trigger();
    EXPECT_TRUE(one.bResult);
    EXPECT_TRUE(one.bPreView);
    EXPECT_FALSE(one.isVisible());

    // with it, Ctrl+D confirms for the designer and Ctrl+P for the preview
    two.popDesign->trigger();
    EXPECT_TRUE(two.bResult);
    EXPECT_FALSE(two.bPreView);
    EXPECT_FALSE(two.isVisible());
    // The same dialog is used again, so the result of the last run has to be cleared on show.
    // Otherwise leaving with Esc would look like a confirmation.
    two.show();
    EXPECT_FALSE(two.bResult);  // cleared when shown again
    two.popPrint->trigger();
    EXPECT_TRUE(two.bResult);
    EXPECT_TRUE(two.bPreView);
    two.show();
    two.N2->trigger();  // Esc
    EXPECT_FALSE(two.bResult);
  }
}

TEST(InputDateTest, ADateThatCannotExistIsNotConfirmed) {
  // a digit refused in the second date: the date then shown is confirmed when it
  // is the one the user had; a part the refusal left empty is said again at the
  // confirm, the dialog kept and the user on the part, until it is typed
  RecordingAnswerer answers;
  testsupport::HookGuard hooks;
  hooks.install(&MessageService::setAnswerer, &answers);
  hooks.install(&DateClock::setToday, QDate(2025, 3, 21));  // 1404/01/01
  const QString half = QStringLiteral("روزها  در شش ماه دوم سال ۳۱ روزه نیست.");
  const auto type = [](const char* keys) {
    // Each key goes to whichever box has the focus at that moment, since the date moves on by
    // itself when a part is full. Events are handled between keys so that this move happens before
    // the next one.
    for (const char* k = keys; *k; ++k) {
      if (*k == '<') QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      else QTest::keyClick(QApplication::focusWidget(), *k);
      QCoreApplication::processEvents();
    }
  };
  using P = QLineEdit* TEditDate2::*;
  // The parts are named by pointers to members, because every run builds a new dialog:
  // d.edDate2->*p.clicked is then that dialog's own box. A null mend means that the date is
  // confirmed as shown.
  const struct Path {
    const char* name;
    P clicked;
    const char* keys;  // "<" is Shift+Tab
    const char* shown;
    P mend;            // the part to type at the confirm; none: confirmed as shown
    const char* mended;
  } paths[] = {
      // 31 typed into the day, the month typed 07 after Shift+Tab: the month goes
      // back to what it held, the date the user had
      {"a month refused over a day typed", &TEditDate2::edDay, "31<07", "1404/01/31", nullptr, ""},
      // the day is not put back beside the month typed over its own
      {"a day refused after a month typed", &TEditDate2::edMonth, "0731", "1404/07/", &TEditDate2::edDay, "30"},
  };
  // by the button, by F2 and by Ctrl+D alike
  const struct Confirm {
    const char* name;
    std::function<void(TfrmInputDate&)> run;
  } confirms[] = {{"its button", [](TfrmInputDate& d) { QTest::mouseClick(d.btnOK, Qt::LeftButton); }},
                  {"F2", [](TfrmInputDate& d) { d.N1->trigger(); }},
                  {"Ctrl+D", [](TfrmInputDate& d) { d.popDesign->trigger(); }}};
  // Every path is run with every way of confirming, each time in a new dialog, so no run starts
  // from a date or focus left by another.
  for (const Path& p : paths)
    for (const Confirm& c : confirms) {
      SCOPED_TRACE(std::string(p.name) + ", " + c.name);
      TfrmInputDate d;
      d.PrepareEdit(QStringLiteral("راس گیری"), QStringLiteral("از تاریخ:"), true, true, QStringLiteral("تا تاریخ:"));
      d.show();
      d.activateWindow();
      // Keys are sent to the focused box, and there is none until the window is active.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      QTest::mouseClick(d.edDate2->*p.clicked, Qt::LeftButton);
      testsupport::settleEvents();
      answers.entries.clear();
      type(p.keys);
      // The refusal comes once while typing. The list is then cleared, so a message found later
      // must come from the confirmation.
      EXPECT_EQ(answers.texts(), QStringList{half});
      EXPECT_EQ(d.edDate2->GetDateValue(), p.shown);
      answers.entries.clear();
      c.run(d);
      testsupport::settleEvents();
      // The refused month went back to 01, and 1404/01/31 is a real date, so it is confirmed
      // without another word.
      if (!p.mend) {
        EXPECT_TRUE(answers.entries.isEmpty());
        EXPECT_TRUE(d.bResult);
        EXPECT_EQ(d.edDate2->GetDateValue(), p.shown);
        continue;
      }
      EXPECT_EQ(answers.texts(), QStringList{half});
      EXPECT_TRUE(d.isVisible());
      EXPECT_FALSE(d.bResult);
      // The day stays empty: filling it in would confirm a date the user never typed.
      EXPECT_EQ(d.edDate2->GetDateValue(), p.shown);  // never another date
      EXPECT_TRUE((d.edDate2->*p.mend)->hasFocus());
      if (c.name == std::string("its button"))
        testsupport::saveWithMessage(&d, half, ErrorMsg, QStringLiteral("input_date_refusal"));
      // the part typed, the date goes
      d.activateWindow();
      // The window has to be active again before typing, so the focus set next is really on the
      // empty part.
      ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
      (d.edDate2->*p.mend)->setFocus();
      testsupport::settleEvents();
      type(p.mended);
      answers.entries.clear();
      c.run(d);
      EXPECT_TRUE(answers.entries.isEmpty());
      EXPECT_TRUE(d.bResult);
      EXPECT_EQ(d.edDate2->GetDateValue(), "1404/07/30");
    }
}

// ------------------------------------------------------------ shipped templates

// Every title and label a shipped template writes itself (a text without a
// field) is whole in its box: no word wider than the box, no line below it.
// What fits this measure prints on the lines it measures (see the engine).
TEST(ReportTemplateTest, EveryShippedTitleFitsItsBox) {
  ReportFonts::ensureSubstitutions();
  const QDir shipped(QStringLiteral(KELVARO_SOURCE_DIR) + "/ReportFiles/");
  const QStringList files = shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
  // A wrong folder would give no files and let the test pass with nothing checked.
  ASSERT_FALSE(files.isEmpty());
  // Gathered over all templates and reported together, so one run names every text that does not
  // fit.
  QStringList faults;
  for (const QString& file : files) {
    TReportTemplate t;
    QString error;
    // A template that cannot be read counts as a fault as well, and the others are still checked.
    if (!ReportXml::loadFile(shipped.filePath(file), t, &error)) {
      faults << file + QStringLiteral(": ") + error;
      continue;
    }
    for (const auto& band : t.Bands)
      for (const auto& o : band->Objects) {
        // Hidden memos are never drawn, so their size does not matter.
        if (o->kind() != TReportObjectKind::Memo || !o->Visible) continue;
        const auto& m = static_cast<const TReportMemo&>(*o);
        if (m.Text.contains(QLatin1Char('['))) continue;  // a field's value: the prints' own tests
        QStringList memoFaults;
        testsupport::CheckTextFits(m, m.rect(), m.Text, memoFaults);
        for (const QString& f : memoFaults) faults << file + QStringLiteral(" ") + f;
      }
  }
  EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(PrintReportsTest, ShippedTemplatesPrintTheirQueries) {
  const QString shipped = QStringLiteral(KELVARO_SOURCE_DIR) + "/ReportFiles/";
  for (const char* name : {"KolPrint.fr3", "AccountCard.fr3"})
    ASSERT_TRUE(QFile::copy(shipped + name, dm->sReportFielPath + name)) << name;

  // The table may already hold accounts, and the count of 60 printed at the end has to be that of
  // the rows added here.
  dm->MainADOFun.ExecuteSQLCmd("DELETE FROM tbl_Kol", dm->MainADOConnection);
  dm->MainADOFun.ExecuteSQLCmd(
      "INSERT INTO tbl_Kol (Code, CName, iType) SELECT g, 'حساب کل ' || g, g % 2 FROM generate_series(1, 60) g",
      dm->MainADOConnection);
  TfrmPrintReports kol;
  kol.sSQLReport = QStringLiteral(
      "SELECT *,(CASE iType WHEN 0 THEN 'دائمی' ELSE 'موقت' END) AS TypeView FROM tbl_Kol ORDER BY Code");
  kol.sReportFileName = "KolPrint.fr3";
  ASSERT_TRUE(kol.PrintPreview_Design(true));
  auto p = ui.presenter.lastPrepared;
  // Warnings name fields and functions the engine could not find, so an empty list shows that the
  // shipped template and the query agree on their names.
  EXPECT_TRUE(p->warnings.isEmpty()) << p->warnings.join("\n").toStdString();
  EXPECT_GE(p->pageCount(), 2);
  QStringList texts = allTexts(*p);
  EXPECT_EQ(texts.first(), dm->sCompamy_Name_ReportTitle);
  EXPECT_TRUE(texts.contains(QStringLiteral("حساب کل 60")));
  EXPECT_TRUE(texts.contains(QStringLiteral("موقت")));
  EXPECT_TRUE(texts.contains(QStringLiteral("تعداد حساب ها: 60")));

  // the account card over rows shaped like the card query
  TfrmPrintReports card;
  // g % 9 + 1 stays between 1 and 9, so the day always has two digits with the zero before it.
  // FactorNumber is null throughout, as a row without an invoice would have it, and must print
  // without a warning.
  card.sSQLReport =
      "SELECT '1403/01/0' || (g % 9 + 1) AS Sanad_Date, g AS Sanad_Num, 'شرح سند ' || g AS Comment,"
      " (g * 1000)::numeric(25,0) AS Bed, 0::numeric(25,0) AS Bes, ROW_NUMBER() OVER (ORDER BY g) AS Radif,"
      " SUM(g * 1000) OVER (ORDER BY g) AS Mande, NULL::integer AS FactorNumber, 'صندوق' AS HesabName"
      " FROM generate_series(1, :n) g";
  card.SQLParams = {{":n", 50}};
  card.sReportFileName = "AccountCard.fr3";
  ASSERT_TRUE(card.PrintPreview_Design(true));
  p = ui.presenter.lastPrepared;
  EXPECT_TRUE(p->warnings.isEmpty()) << p->warnings.join("\n").toStdString();
  EXPECT_GE(p->pageCount(), 2);
  texts = allTexts(*p);
  EXPECT_TRUE(texts.contains(QStringLiteral("کارت حساب: صندوق")));
  // 1000 x (50 x 51 / 2) = 1,275,000, and the running balance reaches the same figure on its last
  // row because there are no credits.
  EXPECT_TRUE(texts.contains("1,275,000"));  // the total debit and the last balance
  EXPECT_EQ(texts.filter(QStringLiteral("صفحه 1 از")).size(), 1);
}
