/*
 * Runs the report notepad window against a test database, with the standard file, font and colour
 * dialogs replaced by a scripted fake. A test opens a window, edits through the editor or the
 * window's actions, saves, and then reads the row back with a query of its own or opens a second
 * window on the same note. A note is found by financial year and report name, so tests move
 * between notes by changing the year on the shared data module or the name given to the window.
 * Messages and questions pass through the recorded answers, where a test also puts the reply
 * before the question comes up.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QWheelEvent>

#include "TestEnv.h"
#include "core/Exceptions.h"
#include "db/TADO.h"
#include "tools/TfrmNotepad.h"
#include "tools/ToolDialogs.h"

namespace {

const QString kSaved = QStringLiteral("دفترچه یادداشت گزارش، ذخیره شد.");
// Compared as a prefix, because a failed save puts a line break and the error's details after it.
const QString kSaveError = QStringLiteral("هنگام ذخیره سازی خطا رخ داده است:");
const QString kReport = QStringLiteral("GoodsMojody_InLevels_1");

// Scripted standard dialogs; remembers what they were asked.
class FakeDialogs : public IToolDialogs {
 public:
  // What the file dialogs return until a test changes it. An empty name stands for a cancelled
  // dialog.
  QString openName, saveName;
  QString askedPreset, askedFilter;
  QFont font;
  QColor color;
  QString openFileName(QWidget*, const QString&, const QString&, const QString& filter) override {
    askedFilter = filter;
    return openName;
  }
  QString saveFileName(QWidget*, const QString&, const QString& preset, const QString& filter) override {
    askedPreset = preset;
    askedFilter = filter;
    return saveName;
  }
  // like the real dialog: preset to the selection, the user changes the family and size
  bool chooseFont(QWidget*, const QFont& initial, QFont* chosen) override {
    *chosen = initial;
    // Only family and pixel size change on top of the initial font, so italic or strike-out
    // already on the selection must survive a font choice. A test has to give its font a pixel
    // size first: a QFont sized in points reports -1 here.
    chosen->setFamily(font.family());
    chosen->setPixelSize(font.pixelSize());
    return true;
  }
  bool chooseColor(QWidget*, const QColor&, QColor* chosen) override {
    *chosen = color;
    return true;
  }
};

// Replaces the editor's text the way typing does (the note becomes modified).
void write(QTextEdit* e, const QString& text) {
  // Editing through a cursor keeps the document and marks it modified, whereas setPlainText would
  // leave it unmodified and the tests of unsaved changes would have nothing to see.
  QTextCursor c(e->document());
  c.select(QTextCursor::Document);
  c.insertText(text);
}

// Fixture that gives each test the year "1" and the fake dialogs, plus one helper to open a window
// and one to read the stored row.
class Notepad : public testsupport::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // A failed ASSERT in the base only leaves the base's SetUp, so without this check the lines
    // below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    // Half of the note's key. It is text here but a number in the table, so tests set it to "" or
    // "x" to make reading or saving fail.
    dm->sFinancialYear_Code = "1";
    hooks.install(&ToolDialogs::set, &dialogs);
  }

  // The identity must be set before show(), because the first showing reads the note under that
  // name. The window has no parent, so the returned pointer is its only owner.
  std::unique_ptr<TfrmNotepad> open(const QString& report = kReport) {
    auto n = std::make_unique<TfrmNotepad>(nullptr, dm.get());
    n->FReportNameIdentity = report;
    n->FReportName = QStringLiteral("گزارش موجودی کالا");
    n->show();
    return n;
  }
  // (rows, is the text NULL, text) of one year and report
  struct Row {
    // The defaults describe a missing row. As isNull is true both for no row and for a stored
    // NULL, rows has to be checked too: 0 means never saved, 1 with isNull means saved empty.
    int rows = 0;
    bool isNull = true;
    QString text;
  };
  // Asks the table directly, so the result shows what was saved and not what an editor holds. Only
  // the first row's text is returned; rows would reveal a duplicate.
  Row stored(int year, const QString& report = kReport) {
    TADOQuery q;
    dm->MainADOFun.FillADOQuery(q, "SELECT FormattedText FROM tbl_ReportNote WHERE YearCode = :y AND ReportName = :r",
                                dm->MainADOConnection, SqlParams{{"y", year}, {"r", report}});
    Row r;
    r.rows = q.RecordCount();
    if (r.rows > 0) {
      r.isNull = q.FieldByName("FormattedText").IsNull();
      r.text = QString::fromUtf8(q.FieldByName("FormattedText").Value().toByteArray());
    }
    return r;
  }

  FakeDialogs dialogs;
};

}  // namespace

// The second save has to replace the first one's row, and saving an empty editor keeps that row
// but sets its text to NULL.
TEST_F(Notepad, TwoSavesLeaveOneRowAndAnEmptySaveStoresNull) {
  auto n = open();
  EXPECT_EQ(n->FNumberOfShow, 1);
  EXPECT_TRUE(n->RichEditNote->document()->isEmpty());
  write(n->RichEditNote, QStringLiteral("یادداشت اول"));
  EXPECT_TRUE(n->sbtnFileSaveClick());
  EXPECT_EQ(answers.last(), kSaved);
  EXPECT_EQ(answers.entries.last().kind, InfoMsg);
  write(n->RichEditNote, QStringLiteral("یادداشت دوم"));
  EXPECT_TRUE(n->sbtnFileSaveClick());
  Row r = stored(1);
  EXPECT_EQ(r.rows, 1);
  EXPECT_FALSE(r.isNull);
  // The stored value can carry formatting around the words, so the test looks for the words inside
  // it instead of comparing the whole.
  EXPECT_TRUE(r.text.contains(QStringLiteral("یادداشت دوم")));
  EXPECT_FALSE(r.text.contains(QStringLiteral("یادداشت اول")));

  n->RichEditNote->clear();
  EXPECT_TRUE(n->sbtnFileSaveClick());
  r = stored(1);
  EXPECT_EQ(r.rows, 1);
  EXPECT_TRUE(r.isNull);
  // A new window is needed here, since the first one has already read its note and would not read
  // it again.
  auto again = open();
  EXPECT_TRUE(again->RichEditNote->document()->isEmpty());
  EXPECT_FALSE(again->Modified());
}

TEST_F(Notepad, EachYearAndReportHasItsOwnNote) {
  auto n = open();
  write(n->RichEditNote, QStringLiteral("سال یک"));
  ASSERT_TRUE(n->sbtnFileSaveClick());

  dm->sFinancialYear_Code = "2";
  auto other = open();
  EXPECT_TRUE(other->RichEditNote->document()->isEmpty());
  write(other->RichEditNote, QStringLiteral("سال دو"));
  ASSERT_TRUE(other->sbtnFileSaveClick());
  // The year is still "2", so this window differs from the previous one by report name alone.
  auto otherReport = open(QStringLiteral("GoodsMojody_InLevels_2"));
  EXPECT_TRUE(otherReport->RichEditNote->document()->isEmpty());

  dm->sFinancialYear_Code = "1";
  auto back = open();
  // Year 1 still has its text after year 2 was saved under the same report name, so the second
  // save did not land on the first row.
  EXPECT_EQ(back->RichEditNote->toPlainText(), QStringLiteral("سال یک"));
  EXPECT_EQ(stored(2).rows, 1);
  // a report name with a quote is a value like any other
  auto quoted = open(QStringLiteral("O'Brien's report"));
  write(quoted->RichEditNote, "x");
  EXPECT_TRUE(quoted->sbtnFileSaveClick());
  EXPECT_EQ(stored(1, QStringLiteral("O'Brien's report")).rows, 1);
}

// Gives two of three lines different formats through the actions, saves, and checks them in a
// second window, so that everything compared has been through the table.
TEST_F(Notepad, FormattingSurvivesTheDatabase) {
  auto n = open();
  QTextEdit* e = n->RichEditNote;
  e->setPlainText(QStringLiteral("اول\nsecond line\nسوم"));
  // Selects a whole line, because the actions that follow apply to the selection.
  auto selectBlock = [&](int block) {
    QTextCursor c(e->document()->findBlockByNumber(block));
    c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    e->setTextCursor(c);
  };
  selectBlock(0);
  n->actBold->trigger();
  n->actUnderline->trigger();
  dialogs.color = QColor("#C00000");
  n->actColor->trigger();
  n->actAlignCenter->trigger();
  selectBlock(1);
  n->actItalic->trigger();
  n->actStrikeOut->trigger();
  dialogs.font = QFont(QStringLiteral("Melody"));
  dialogs.font.setPixelSize(20);
  // Runs after italic and strike-out on the same line, so the later checks also show that choosing
  // a font does not clear them.
  n->actFont->trigger();
  n->actAlignLeft->trigger();  // a Latin line shown on the left
  ASSERT_TRUE(n->sbtnFileSaveClick());

  auto m = open();
  QTextEdit* l = m->RichEditNote;
  ASSERT_EQ(l->toPlainText(), QStringLiteral("اول\nsecond line\nسوم"));
  auto formatAt = [&](int block) {
    QTextCursor c(l->document()->findBlockByNumber(block));
    // A cursor's charFormat describes the character before it, so it steps one character into the
    // line to read that line's own format.
    c.movePosition(QTextCursor::NextCharacter);
    return c.charFormat();
  };
  const QTextCharFormat f0 = formatAt(0), f1 = formatAt(1), f2 = formatAt(2);
  EXPECT_EQ(f0.fontWeight(), QFont::Bold);
  EXPECT_TRUE(f0.fontUnderline());
  EXPECT_EQ(f0.foreground().color(), QColor("#C00000"));
  EXPECT_FALSE(f0.fontItalic());
  EXPECT_TRUE(f1.fontItalic());
  EXPECT_TRUE(f1.fontStrikeOut());
  EXPECT_EQ(f1.fontFamilies().toStringList().value(0), QStringLiteral("Melody"));
  EXPECT_FALSE(f2.fontWeight() > QFont::Normal);
  // the alignments are where the user put them, also for the left-to-right text
  auto visualLeft = [&](int block) {
    const QTextBlock b = l->document()->findBlockByNumber(block);
    return QStyle::visualAlignment(b.textDirection(), b.blockFormat().alignment()) & Qt::AlignLeft;
  };
  EXPECT_TRUE(l->document()->findBlockByNumber(0).blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(visualLeft(1));
  EXPECT_FALSE(visualLeft(2));
  EXPECT_EQ(l->document()->findBlockByNumber(1).textDirection(), Qt::RightToLeft);

  // the buttons follow the selection
  l->setTextCursor(QTextCursor(l->document()->findBlockByNumber(0)));
  QTextCursor c = l->textCursor();
  c.movePosition(QTextCursor::NextCharacter);
  l->setTextCursor(c);
  EXPECT_TRUE(m->actBold->isChecked());
  EXPECT_TRUE(m->actUnderline->isChecked());
  EXPECT_FALSE(m->actItalic->isChecked());
  EXPECT_TRUE(m->actAlignCenter->isChecked());
  c.movePosition(QTextCursor::NextBlock);
  c.movePosition(QTextCursor::NextCharacter);
  l->setTextCursor(c);
  EXPECT_FALSE(m->actBold->isChecked());
  EXPECT_TRUE(m->actItalic->isChecked());
  EXPECT_TRUE(m->actStrikeOut->isChecked());
  EXPECT_TRUE(m->actAlignLeft->isChecked());
  // No step into the line this time: alignment belongs to the paragraph, so its start is enough.
  c.movePosition(QTextCursor::NextBlock);
  l->setTextCursor(c);
  EXPECT_TRUE(m->actAlignRight->isChecked());
}

TEST_F(Notepad, ReadOnceOnTheFirstShowing) {
  auto n = open();
  write(n->RichEditNote, "draft");
  // hide() sends no close event, so the unsaved draft raises no question.
  n->hide();
  // Puts a row in the table behind the window's back. A second read on the next showing would
  // replace the draft with it.
  dm->MainADOFun.ExecuteSQLCmd("INSERT INTO tbl_ReportNote (YearCode, ReportName, FormattedText) VALUES (1, :r, :t)",
                               dm->MainADOConnection, SqlParams{{"r", kReport}, {"t", QByteArray("elsewhere")}});
  n->show();
  EXPECT_EQ(n->FNumberOfShow, 2);
  EXPECT_EQ(n->RichEditNote->toPlainText(), "draft");
  // a note stored as plain text reads as plain text
  auto fresh = open();
  EXPECT_EQ(fresh->RichEditNote->toPlainText(), "elsewhere");
}

// After a failed read the window must refuse to save, or it would replace a note the user never
// saw. Only a later successful read lifts the refusal.
TEST_F(Notepad, ANoteThatCouldNotBeReadIsNotOverwritten) {
  dm->MainADOFun.ExecuteSQLCmd("INSERT INTO tbl_ReportNote (YearCode, ReportName, FormattedText) VALUES (1, :r, :t)",
                               dm->MainADOConnection, SqlParams{{"r", kReport}, {"t", QByteArray("kept")}});
  // Built by hand because open() would show the window, and so read the note, before the year is
  // emptied.
  TfrmNotepad n(nullptr, dm.get());
  n.FReportNameIdentity = kReport;
  dm->sFinancialYear_Code = "";
  EXPECT_THROW(n.LoadNoteFromDatabase(), Exception);
  // The year is valid again, so the refused save below can only come from the earlier failed read.
  dm->sFinancialYear_Code = "1";
  write(n.RichEditNote, "typed after the failure");
  EXPECT_FALSE(n.sbtnFileSaveClick());
  EXPECT_TRUE(answers.last().startsWith(kSaveError));
  EXPECT_EQ(stored(1).text, "kept");
  // showing keeps what was typed; an untouched editor reads the note
  n.show();
  EXPECT_EQ(n.RichEditNote->toPlainText(), "typed after the failure");
  // Clears the typed text and the modified state. The note still counts as unread, so the next
  // showing fetches it.
  n.actNew->trigger();
  n.hide();
  n.show();
  EXPECT_EQ(n.RichEditNote->toPlainText(), "kept");
  write(n.RichEditNote, "now saved");
  EXPECT_TRUE(n.sbtnFileSaveClick());
  EXPECT_EQ(stored(1).rows, 1);
}

TEST_F(Notepad, OpenAndExportTextFiles) {
  QTemporaryDir dir;
  auto n = open();
  write(n->RichEditNote, QStringLiteral("متن ذخیره شده"));
  ASSERT_TRUE(n->sbtnFileSaveClick());

  // export: ".txt" added to a name without extension, plain text in UTF-8
  {
    QTextCursor c(n->RichEditNote->document());
    c.select(QTextCursor::Document);
    c.insertHtml(QStringLiteral("<b>سطر یک</b><p>line two</p>"));
  }
  EXPECT_TRUE(n->Modified());
  dialogs.saveName = dir.filePath("note");
  ASSERT_TRUE(n->ExportTextFile());
  EXPECT_EQ(dialogs.askedPreset, n->FReportName);
  EXPECT_EQ(dialogs.askedFilter, "Text Files (*.txt)");
  QFile f(dir.filePath("note.txt"));
  // Opened without the Text flag, so line ends are compared as written: "\r\n" would not match.
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(f.readAll()), QStringLiteral("سطر یک\nline two"));
  f.close();
  // Exporting clears the modified state as well, though the table still holds the text of the
  // earlier save, as checked further down.
  EXPECT_FALSE(n->Modified());
  dialogs.saveName = dir.filePath("note.log");
  ASSERT_TRUE(n->ExportTextFile());
  EXPECT_TRUE(QFile::exists(dir.filePath("note.log")));
  EXPECT_FALSE(QFile::exists(dir.filePath("note.log.txt")));
  // The dot belongs to the folder, so the name itself has no extension and gets ".txt".
  EXPECT_EQ(TfrmNotepad::WithTextExtension("a.b/c"), "a.b/c.txt");

  // open: the editor only; the database keeps its note until saved
  QFile in(dir.filePath("in.txt"));
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(QStringLiteral("از فایل\n<b>not bold</b>").toUtf8());
  in.close();
  dialogs.openName = in.fileName();
  ASSERT_TRUE(n->OpenTextFile());
  // The file is taken as plain text, so its tags stay visible characters.
  EXPECT_EQ(n->RichEditNote->toPlainText(), QStringLiteral("از فایل\n<b>not bold</b>"));
  EXPECT_FALSE(n->Modified());
  EXPECT_TRUE(stored(1).text.contains(QStringLiteral("متن ذخیره شده")));

  // a cancelled dialog changes nothing; a missing file is reported
  dialogs.openName.clear();
  EXPECT_FALSE(n->OpenTextFile());
  dialogs.openName = dir.filePath("missing.txt");
  EXPECT_FALSE(n->OpenTextFile());
  EXPECT_EQ(answers.entries.last().kind, ErrorMsg);
  EXPECT_EQ(n->RichEditNote->toPlainText(), QStringLiteral("از فایل\n<b>not bold</b>"));
  // The folder does not exist, so the file cannot be created.
  dialogs.saveName = dir.filePath("no/such/folder/x");
  EXPECT_FALSE(n->ExportTextFile());
  EXPECT_TRUE(answers.last().startsWith(kSaveError));

  // new empties the editor without touching the database
  write(n->RichEditNote, "x");
  n->actNew->trigger();
  EXPECT_TRUE(n->RichEditNote->document()->isEmpty());
  EXPECT_FALSE(n->Modified());
  EXPECT_FALSE(stored(1).isNull);
}

TEST_F(Notepad, FailedSaveKeepsTheNoteModified) {
  auto n = open();
  write(n->RichEditNote, "keep me");
  dm->sFinancialYear_Code = "";
  EXPECT_FALSE(n->sbtnFileSaveClick());
  EXPECT_EQ(answers.entries.last().kind, ErrorMsg);
  EXPECT_TRUE(answers.last().startsWith(kSaveError + "\n"));
  EXPECT_TRUE(n->Modified());
  EXPECT_EQ(n->PanelText(2), QStringLiteral("تغیرات ذخیره نشده"));

  dm->sFinancialYear_Code = "1";
  // With a valid year and the table gone, the failure now comes from the database itself, a second
  // cause next to the bad year above.
  dm->MainADOFun.ExecuteSQLCmd("ALTER TABLE tbl_ReportNote RENAME TO tbl_ReportNote_gone", dm->MainADOConnection);
  EXPECT_FALSE(n->sbtnFileSaveClick());
  EXPECT_TRUE(answers.last().startsWith(kSaveError + "\n"));
  // The 1 is the line break after the prefix, so at least one more character has to follow it.
  EXPECT_GT(answers.last().size(), kSaveError.size() + 1);  // the database's message follows
  EXPECT_TRUE(n->Modified());
}

// Goes through the replies to the question in turn: put off, no, yes with a failing save, and yes
// with a working one. Only the second and the last close the window.
TEST_F(Notepad, ClosingWithUnsavedChangesAsks) {
  auto n = open();
  n->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(n.get()));
  n->RichEditNote->setFocus();
  // nothing changed: closes without a question
  QTest::keyClick(n->RichEditNote, Qt::Key_Escape);
  EXPECT_FALSE(n->isVisible());
  EXPECT_TRUE(answers.entries.isEmpty());

  n->show();
  n->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(n.get()));
  n->RichEditNote->setFocus();
  QTest::keyClicks(n->RichEditNote, "abc");
  // the question put off (Esc or the box's close button): the window stays with its text
  answers.answers = {TReply::NotNow};
  QTest::keyClick(n->RichEditNote, Qt::Key_Escape);
  EXPECT_TRUE(n->isVisible());
  EXPECT_EQ(answers.entries.size(), 1);
  EXPECT_TRUE(n->Modified());
  EXPECT_EQ(stored(1).rows, 0);
  // Emptied so that the count below covers this one question.
  answers.entries.clear();
  answers.answers = {false};  // do not save
  QTest::keyClick(n->RichEditNote, Qt::Key_Escape);
  EXPECT_FALSE(n->isVisible());
  ASSERT_EQ(answers.entries.size(), 1);
  EXPECT_EQ(answers.entries[0].kind, QuestionMsg);
  EXPECT_EQ(stored(1).rows, 0);
  EXPECT_TRUE(n->Modified());  // the text stays in the editor

  // yes, but the save fails: the window stays open
  n->show();
  dm->sFinancialYear_Code = "x";
  answers.answers = {true};
  // close() returns false when the window rejects its close event, here because the save that was
  // asked for failed.
  EXPECT_FALSE(n->close());
  EXPECT_TRUE(n->isVisible());
  EXPECT_TRUE(answers.last().startsWith(kSaveError));

  // yes: saved, then closed
  dm->sFinancialYear_Code = "1";
  answers.answers = {true};
  EXPECT_TRUE(n->close());
  EXPECT_FALSE(n->isVisible());
  EXPECT_EQ(answers.last(), kSaved);
  EXPECT_TRUE(stored(1).text.contains("abc"));
  EXPECT_TRUE(n->ConfirmClose());  // saved: nothing to ask
}

TEST_F(Notepad, StatusBarKeysAndToolColumn) {
  auto n = open();
  n->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(n.get()));
  QTextEdit* e = n->RichEditNote;
  e->setFocus();
  EXPECT_EQ(n->PanelText(0), QStringLiteral("خط: 1"));
  EXPECT_EQ(n->PanelText(1), QStringLiteral("ستون: 1"));
  EXPECT_EQ(n->PanelText(2), "");
  QTest::keyClicks(e, "ab");
  QTest::keyClick(e, Qt::Key_Return);
  QTest::keyClicks(e, "cd");
  EXPECT_EQ(n->PanelText(0), QStringLiteral("خط: 2"));
  EXPECT_EQ(n->PanelText(1), QStringLiteral("ستون: 3"));
  EXPECT_EQ(n->PanelText(2), QStringLiteral("تغیرات ذخیره نشده"));

  // Ctrl+B on the selection, Ctrl+S saves
  QTest::keyClick(e, Qt::Key_Home, Qt::ShiftModifier);
  QTest::keyClick(e, Qt::Key_B, Qt::ControlModifier);
  EXPECT_EQ(e->textCursor().charFormat().fontWeight(), QFont::Bold);
  EXPECT_TRUE(n->actBold->isChecked());
  QTest::keyClick(e, Qt::Key_I, Qt::ControlModifier);
  EXPECT_TRUE(e->textCursor().charFormat().fontItalic());
  QTest::keyClick(e, Qt::Key_U, Qt::ControlModifier);
  EXPECT_TRUE(e->textCursor().charFormat().fontUnderline());
  QTest::keyClick(e, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(answers.last(), kSaved);
  EXPECT_EQ(n->PanelText(2), "");
  EXPECT_EQ(stored(1).rows, 1);

  // the tool column scrolls a fixed step per wheel message while it can scroll
  n->resize(569, 160);
  QApplication::processEvents();
  QScrollBar* bar = n->sbTools->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  auto wheel = [&](int dy) {
    QWidget* vp = n->sbTools->viewport();
    const QPointF at(vp->width() / 2.0, 10);
    // An angle delta of 120 is one notch of a common wheel, and a negative one scrolls down.
    // sendEvent delivers at once, so the bar can be read right after.
    QWheelEvent ev(at, vp->mapToGlobal(at), QPoint(), QPoint(0, dy), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(vp, &ev);
  };
  wheel(-120);
  EXPECT_EQ(bar->value(), TfrmNotepad::SCROLL_STEP);
  wheel(-120);
  // The bar goes from 0 to one step, to two, and back to one. Exact values also catch the scroll
  // area adding its own scrolling to the step.
  EXPECT_EQ(bar->value(), 2 * TfrmNotepad::SCROLL_STEP);
  wheel(120);
  EXPECT_EQ(bar->value(), TfrmNotepad::SCROLL_STEP);
}

TEST_F(Notepad, WindowPlacement) {
  TfrmNotepad n(nullptr, dm.get());
  EXPECT_EQ(n.windowTitle(), QStringLiteral("دفترچه یادداشت گزارش"));
  EXPECT_TRUE(n.windowFlags() & Qt::WindowStaysOnTopHint);
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The constructor alone places the window, 50 pixels from the right edge and 100 from the
  // bottom. On a 1920 by 1080 screen a 600 by 400 window would get x = 1270 and y = 580.
  EXPECT_EQ(n.x(), screen.width() - n.width() - 50);
  EXPECT_EQ(n.y(), screen.height() - n.height() - 100);
  EXPECT_EQ(n.FNumberOfShow, 0);
}
