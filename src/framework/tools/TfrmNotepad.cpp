/*
 * Keeps one rich-text note per financial year and report in tbl_ReportNote and lets the user edit
 * it in a stay-on-top window. Showing the window reads the note into the editor; saving turns the
 * editor's document into HTML bytes and upserts them under the same key. The document's modified
 * flag drives the status bar, the question on closing and whether a later showing may read again.
 * m_loaded guards the stored note: saving is refused until a read has succeeded. Text files are a
 * side path that exchanges plain text with the editor and leaves the table alone.
 */
#include "tools/TfrmNotepad.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSaveFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <memory>

#include "core/Exceptions.h"
#include "db/DbErrors.h"
#include "db/TADO.h"
#include "db/TDMMain.h"
#include "forms/FormStyle.h"
#include "gui/MessageService.h"
#include "tools/ToolDialogs.h"

namespace {

// Both statements address the row by the same pair, bound from keyParams(), so a save lands on the
// row that was read. The upsert's ON CONFLICT clause needs a unique constraint or index on
// (YearCode, ReportName); without one the server rejects the statement.
const QString kSelect = QStringLiteral(
    "SELECT * FROM tbl_ReportNote WHERE (YearCode = :year) AND (ReportName = :name)");
// one row per year and report: a second save replaces the text
const QString kUpsert = QStringLiteral(
    "INSERT INTO tbl_ReportNote (YearCode, ReportName, FormattedText) VALUES (:year, :name, :text) "
    "ON CONFLICT (YearCode, ReportName) DO UPDATE SET FormattedText = EXCLUDED.FormattedText");
const QString kFilter = QStringLiteral("Text Files (*.txt)");
// block state of a paragraph shown on the left, in the stored HTML only
constexpr int kShownLeftMark = 0x4C454654;

// Tries the encodings from the strictest to the most lenient: a byte-order mark decides at once,
// then UTF-8 must decode without error, then windows-1256, then Latin-1. The order matters because
// single-byte encodings hardly ever report an error and would accept UTF-8 text as wrong letters.
QString decodeText(const QByteArray& bytes) {
  if (auto enc = QStringConverter::encodingForData(bytes)) {  // a byte-order mark
    QStringDecoder d(*enc);
    return d.decode(bytes);
  }
  {
    QStringDecoder d(QStringConverter::Utf8);
    // The conversion to QString is what runs the decoder, so hasError() is meaningful only after
    // this line. For example, the bytes C7 D3 fail here: C7 opens a two-byte sequence and D3 is
    // not a continuation byte, so the text falls through to windows-1256.
    const QString s = d.decode(bytes);
    if (!d.hasError()) return s;
  }
  // files written on Persian Windows computers
  QStringDecoder d("windows-1256");
  // Qt offers this encoding by name only where the platform or its ICU build supplies it, hence
  // the validity test. Latin-1 below maps each byte to a character and so cannot fail.
  if (d.isValid()) return d.decode(bytes);
  return QString::fromLatin1(bytes);
}

// A thin grey separator, as wide as the 36-pixel tool buttons it stands between.
QFrame* bar(QWidget* parent) {
  auto* f = new QFrame(parent);
  f->setFixedSize(36, 4);
  FormStyle::setBackground(f, QColor(0xC0, 0xC0, 0xC0));
  return f;
}

}  // namespace

// Builds the editor and status panels before the actions, and connects the editor's signals last,
// because the slots write to the panels and set the actions' checked states. The note itself is
// not read here but in showEvent, so the caller has time to set the report's identity.
TfrmNotepad::TfrmNotepad(QWidget* parent, TDMMain* dm)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint),
      m_dm(dm) {
  setObjectName(QStringLiteral("frmNotepad"));
  setWindowTitle(QStringLiteral("دفترچه یادداشت گزارش"));
  setLayoutDirection(Qt::RightToLeft);
  setModal(false);
  resize(569, 410);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  auto* row = new QHBoxLayout;
  row->setSpacing(0);
  outer->addLayout(row, 1);

  // the tool column on the right (first in a right-to-left row)
  sbTools = new QScrollArea(this);
  sbTools->setObjectName(QStringLiteral("sbTools"));
  sbTools->setFixedWidth(62);
  sbTools->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The host widget follows the viewport's width, and when its buttons need more height than the
  // window has, the column scrolls vertically.
  sbTools->setWidgetResizable(true);
  sbTools->setFrameShape(QFrame::NoFrame);
  auto* toolHost = new QWidget(sbTools);
  auto* tools = new QVBoxLayout(toolHost);
  tools->setContentsMargins(4, 4, 4, 4);
  tools->setSpacing(3);
  sbTools->setWidget(toolHost);
  // Wheel events reach a scroll area through its viewport, so the filter sits there and not on
  // sbTools itself.
  sbTools->viewport()->installEventFilter(this);
  row->addWidget(sbTools);

  RichEditNote = new QTextEdit(this);
  RichEditNote->setObjectName(QStringLiteral("RichEditNote"));
  RichEditNote->setLayoutDirection(Qt::RightToLeft);
  RichEditNote->setFrameShape(QFrame::NoFrame);
  RichEditNote->setAcceptRichText(true);
  RichEditNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RichEditNote->setFont(FormStyle::pixelFont(QStringLiteral("BenyaminNum"), 13));
  {
    QPalette p = RichEditNote->palette();
    p.setColor(QPalette::Base, QColor(0xCA, 0xE7, 0xFB));
    RichEditNote->setPalette(p);
  }
  setDefaultDirection();
  row->addWidget(RichEditNote, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  // The first two panels keep their size at the left over minimum of 100; the third, with stretch
  // 1, takes the remaining width.
  const int widths[3] = {100, 100, 50};
  for (int i = 0; i < 3; ++i) {
    m_panels[i] = new QLabel(StatusBar1);
    m_panels[i]->setMinimumWidth(widths[i]);
    StatusBar1->addWidget(m_panels[i], i == 2 ? 1 : 0);
  }
  outer->addWidget(StatusBar1);

  // Creates an action owned by the window and adds it to the window as well, since a shortcut
  // works only when its action belongs to a widget. The handler may take the checked state or no
  // argument, because Qt drops signal arguments a slot does not accept.
  auto action = [this](const char* name, const QString& caption, const QKeySequence& key, auto fn) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty()) a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, fn);
    addAction(a);
    return a;
  };
  actNew = action("actNew", QStringLiteral("جدید"), QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NewNote(); });
  actOpen = action("actOpen", QStringLiteral("باز کردن"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] { OpenTextFile(); });
  actSave = action("actSave", QStringLiteral("ذخیره"), QKeySequence(), [this] { sbtnFileSaveClick(); });
  actExport = action("actExport", QStringLiteral("خروجی متنی"), QKeySequence(), [this] { ExportTextFile(); });
  actFont = action("actFont", QStringLiteral("قلم"), QKeySequence(), [this] { ChooseFont(); });
  actColor = action("actColor", QStringLiteral("رنگ"), QKeySequence(), [this] { ChooseColor(); });
  actAlignLeft = action("actAlignLeft", QStringLiteral("چپ چین"), QKeySequence(),
                        [this] { SetParagraphAlignment(Qt::AlignLeft); });
  actAlignCenter = action("actAlignCenter", QStringLiteral("وسط چین"), QKeySequence(),
                          [this] { SetParagraphAlignment(Qt::AlignHCenter); });
  actAlignRight = action("actAlignRight", QStringLiteral("راست چین"), QKeySequence(),
                         [this] { SetParagraphAlignment(Qt::AlignRight); });
  // An action group is exclusive by default: checking one alignment unchecks the other two, which
  // UpdateActions relies on when it sets only one of them.
  auto* alignGroup = new QActionGroup(this);
  for (QAction* a : {actAlignLeft, actAlignCenter, actAlignRight}) {
    a->setCheckable(true);
    alignGroup->addAction(a);
  }
  actBold = action("actBold", QStringLiteral("ضخیم"), QKeySequence(Qt::CTRL | Qt::Key_B), [this](bool on) { SetBold(on); });
  actItalic = action("actItalic", QStringLiteral("مورب"), QKeySequence(Qt::CTRL | Qt::Key_I), [this](bool on) { SetItalic(on); });
  actUnderline = action("actUnderline", QStringLiteral("زیرخط"), QKeySequence(Qt::CTRL | Qt::Key_U),
                        [this](bool on) { SetUnderline(on); });
  actStrikeOut = action("actStrikeOut", QStringLiteral("خط خورده"), QKeySequence(), [this](bool on) { SetStrikeOut(on); });
  // The handlers hang on triggered, which setChecked() does not emit. UpdateActions can therefore
  // mirror the cursor's format onto these actions without formatting the text again.
  for (QAction* a : {actBold, actItalic, actUnderline, actStrikeOut}) a->setCheckable(true);
  // the editor itself takes its own clipboard keys; these serve the buttons
  actCut = action("actCut", QStringLiteral("برش"), QKeySequence(), [this] { RichEditNote->cut(); });
  actCopy = action("actCopy", QStringLiteral("کپی"), QKeySequence(), [this] { RichEditNote->copy(); });
  actPaste = action("actPaste", QStringLiteral("جایگذاری"), QKeySequence(), [this] { RichEditNote->paste(); });
  actClose = action("actClose", QStringLiteral("بستن"), QKeySequence(), [this] { close(); });

  // the editor's pop-up menu with its keys
  popSave = action("popSave", QStringLiteral("ذخیره"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] { sbtnFileSaveClick(); });
  popCut = action("popCut", QStringLiteral("برش"), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { RichEditNote->cut(); });
  popCopy = action("popCopy", QStringLiteral("کپی"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { RichEditNote->copy(); });
  popPaste = action("popPaste", QStringLiteral("جایگذاری"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { RichEditNote->paste(); });
  popClose = action("popClose", QStringLiteral("بستن"), QKeySequence(Qt::Key_Escape), [this] { close(); });
  RichEditNote->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in the viewport's coordinates, so it is the viewport that maps it to the
  // screen. The menu lives only for this call, while its actions belong to the window and outlast
  // it.
  connect(RichEditNote, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& pos) {
    QMenu menu(this);
    menu.addAction(popSave);
    menu.addSeparator();
    menu.addAction(popCut);
    menu.addAction(popCopy);
    menu.addAction(popPaste);
    menu.addSeparator();
    menu.addAction(popClose);
    menu.exec(RichEditNote->viewport()->mapToGlobal(pos));
  });

  // the tool column: new, open, save, export | font, colour | alignments |
  // styles | clipboard
  const QList<QList<QAction*>> groups = {{actNew, actOpen, actSave, actExport},
                                         {actFont, actColor},
                                         {actAlignLeft, actAlignCenter, actAlignRight},
                                         {actBold, actItalic, actUnderline, actStrikeOut},
                                         {actCut, actCopy, actPaste}};
  const QMap<QAction*, QString> glyphs = {
      {actNew, QStringLiteral("🗋")},        {actOpen, QStringLiteral("📂")},    {actSave, QStringLiteral("💾")},
      {actExport, QStringLiteral("📤")},     {actFont, QStringLiteral("A")},     {actColor, QStringLiteral("🎨")},
      {actAlignLeft, QStringLiteral("⇤")},   {actAlignCenter, QStringLiteral("≡")}, {actAlignRight, QStringLiteral("⇥")},
      {actBold, QStringLiteral("B")},        {actItalic, QStringLiteral("I")},   {actUnderline, QStringLiteral("U")},
      {actStrikeOut, QStringLiteral("S")},   {actCut, QStringLiteral("✂")},      {actCopy, QStringLiteral("⎘")},
      {actPaste, QStringLiteral("📋")}};
  // A separator goes before each group but the first, so the five groups give four separators.
  for (int g = 0; g < groups.size(); ++g) {
    if (g > 0) tools->addWidget(bar(toolHost), 0, Qt::AlignHCenter);
    for (QAction* a : groups[g]) {
      QToolButton* b = toolButton(a);
      b->setText(glyphs.value(a));
      // toolButton() returns a button without a parent; from here the host widget owns it.
      b->setParent(toolHost);
      tools->addWidget(b, 0, Qt::AlignHCenter);
    }
  }
  // The stretch takes up spare height, so the buttons stay together at the top of a tall window.
  tools->addStretch(1);
  {
    QFont f = actBold->font();
    f.setBold(true);
    actBold->setFont(f);
    f = actItalic->font();
    f.setItalic(true);
    actItalic->setFont(f);
    f = actUnderline->font();
    f.setUnderline(true);
    actUnderline->setFont(f);
    f = actStrikeOut->font();
    f.setStrikeOut(true);
    actStrikeOut->setFont(f);
  }

  connect(RichEditNote, &QTextEdit::textChanged, this, &TfrmNotepad::UpdateStatusBar);
  connect(RichEditNote, &QTextEdit::cursorPositionChanged, this, [this] {
    UpdateStatusBar();
    UpdateActions();
  });
  connect(RichEditNote, &QTextEdit::selectionChanged, this, [this] {
    UpdateStatusBar();
    UpdateActions();
  });
  connect(RichEditNote, &QTextEdit::currentCharFormatChanged, this, [this] { UpdateActions(); });
  // This connection is to the document object, not the editor. Loading with setHtml, setPlainText
  // or clear keeps that object, but giving the editor another document would cut the link and
  // leave the third panel stale.
  connect(RichEditNote->document(), &QTextDocument::modificationChanged, this, &TfrmNotepad::UpdateStatusBar);

  // right edge 50 from the screen's, bottom 100 above its foot
  const QScreen* scr = QGuiApplication::primaryScreen();
  // Without a screen a size of 1024 by 768 is assumed. With the starting size of 569 by 410 that
  // puts the window at x = 1024 - 569 - 50 = 405 and y = 768 - 410 - 100 = 258.
  const QSize screen = scr ? scr->geometry().size() : QSize(1024, 768);
  move(screen.width() - width() - 50, screen.height() - height() - 100);

  UpdateStatusBar();
  UpdateActions();
}

// The default action gives the button its click, tooltip source and checked state, so a button and
// its shortcut cannot disagree. The caller must give the button a parent.
QToolButton* TfrmNotepad::toolButton(QAction* a) {
  auto* b = new QToolButton;
  b->setDefaultAction(a);
  b->setFixedSize(36, 36);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setToolTip(a->text());
  // the editor keeps the focus and its selection
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Prefers the data module passed to the constructor and falls back to the global one. It throws
// when neither exists, so callers can use the result without a null test.
TDMMain* TfrmNotepad::data() const {
  TDMMain* d = m_dm ? m_dm : DMMain;
  if (!d) throw Exception(QStringLiteral("No data module"), QStringLiteral("EDatabaseError"));
  return d;
}

// Builds the key shared by reading and saving. The year code must be a whole number once trimmed:
// " 12 " gives 12, while an empty or non-numeric code throws before any SQL is run.
SqlParams TfrmNotepad::keyParams() const {
  bool ok = false;
  const int year = data()->sFinancialYear_Code.trimmed().toInt(&ok);
  if (!ok) throw Exception(QStringLiteral("سال مالی جاری مشخص نیست."), QStringLiteral("EConvertError"));
  return SqlParams{{QStringLiteral("year"), year}, {QStringLiteral("name"), FReportNameIdentity}};
}

void TfrmNotepad::setDefaultDirection() {
  // blocks without their own direction read right to left, also after a load
  QTextOption o = RichEditNote->document()->defaultTextOption();
  o.setTextDirection(Qt::RightToLeft);
  RichEditNote->document()->setDefaultTextOption(o);
}

// Works on a clone, so the marks never reach the live document or affect its modified flag and
// undo history. LoadNoteBytes is the counterpart that turns the marks back into alignments; the
// two must change together.
QByteArray TfrmNotepad::NoteBytes(const QTextEdit* editor) {
  // Qt's HTML writer leaves out a left alignment, and its reader takes "right"
  // as absolute; paragraphs shown on the left carry a mark through the HTML
  std::unique_ptr<QTextDocument> doc(editor->document()->clone());
  // Each block's state is set, not just the left ones, so no older state can pass for a mark. -1
  // is Qt's value for "no state".
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
    b.setUserState(visualAlignmentOf(b) == Qt::AlignLeft ? kShownLeftMark : -1);
  return doc->toHtml().toUtf8();
}

// Accepts both forms of stored note: bytes that do not look like rich text are shown as plain
// text, with no marks to restore. For HTML, the marked paragraphs get their left alignment back
// after the import.
void TfrmNotepad::LoadNoteBytes(QTextEdit* editor, const QByteArray& bytes) {
  const QString text = QString::fromUtf8(bytes);
  if (!Qt::mightBeRichText(text)) {
    editor->setPlainText(text);
    return;
  }
  editor->setHtml(text);
  QTextDocument* doc = editor->document();
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    if (b.userState() != kShownLeftMark) continue;
    QTextCursor c(b);
    QTextBlockFormat f;
    // AlignAbsolute is essential: without it Qt mirrors a left alignment in a right-to-left
    // paragraph and the text would appear on the right. The merge changes the alignment alone and
    // keeps the block's other formatting.
    f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    c.mergeBlockFormat(f);
    b.setUserState(-1);
  }
  // Undo must not step back into the repair above and bring the paragraphs to the wrong side.
  doc->clearUndoRedoStacks();
}

// Reduces a block's alignment to the side the reader sees. In a right-to-left block, a plain
// AlignLeft is mirrored and returns AlignRight, while AlignLeft with AlignAbsolute stays
// AlignLeft. The result carries no AlignAbsolute flag, so callers can compare it with ==.
Qt::Alignment TfrmNotepad::visualAlignmentOf(const QTextBlock& block) {
  const Qt::Alignment a = QStyle::visualAlignment(block.textDirection(), block.blockFormat().alignment());
  if (a & Qt::AlignHCenter) return Qt::AlignHCenter;
  if (a & Qt::AlignJustify) return Qt::AlignJustify;
  return a & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft;
}

// Adds the extension only when there is none: "notes" becomes "notes.txt", while "notes.csv"
// stays. An empty name is passed through, so ExportTextFile can still recognise a cancelled
// dialog.
QString TfrmNotepad::WithTextExtension(const QString& fileName) {
  if (fileName.isEmpty() || !QFileInfo(fileName).suffix().isEmpty()) return fileName;
  return fileName + QStringLiteral(".txt");
}

// Replaces the editor's content with the stored note, or with nothing when there is no row or its
// text is NULL. An exception from the key or the query leaves before m_loaded is set, so saving
// stays blocked.
void TfrmNotepad::LoadNoteFromDatabase() {
  TDMMain* d = data();
  TADO().FillADOQuery(ADOQList, kSelect, d->MainADOConnection, keyParams());
  ADOQList.First();
  if (ADOQList.IsEmpty() || ADOQList.FieldByName(QStringLiteral("FormattedText")).IsNull())
    RichEditNote->clear();
  else
    LoadNoteBytes(RichEditNote, ADOQList.FieldByName(QStringLiteral("FormattedText")).Value().toByteArray());
  setDefaultDirection();
  // Filling the editor counts as a change to the document, so the flag is reset once the content
  // is in place.
  RichEditNote->document()->setModified(false);
  m_loaded = true;
  UpdateStatusBar();
  UpdateActions();
}

// Returns true only when the save went through, which ConfirmClose uses to decide whether the
// window may go. An Exception is shown to the user here and not passed on; the text then keeps its
// modified flag.
bool TfrmNotepad::sbtnFileSaveClick() {
  try {
    // a note that could not be read must not be overwritten unseen
    if (!m_loaded)
      throw Exception(QStringLiteral("یادداشت ذخیره شده این گزارش هنوز خوانده نشده است؛ پنجره را دوباره باز کنید."));
    TDMMain* d = data();
    SqlParams p = keyParams();
    // An empty document is stored as a NULL of byte-array type, not as the HTML skeleton Qt would
    // write for it. LoadNoteFromDatabase turns that NULL back into an empty editor.
    const QVariant text = RichEditNote->document()->isEmpty() ? QVariant(QMetaType::fromType<QByteArray>())
                                                              : QVariant(NoteBytes(RichEditNote));
    p.add(QStringLiteral("text"), text);
    d->MainADOFun.ExecuteSQLCmd(kUpsert, d->MainADOConnection, p);
    TADO().FillADOQuery(ADOQList, kSelect, d->MainADOConnection, keyParams());
  } catch (const Exception& e) {
    MessageService::alarm(QStringLiteral("هنگام ذخیره سازی خطا رخ داده است:") + QLatin1Char('\n') + DbErrors::said(e, DbWork::Save),
                          ErrorMsg);
    return false;
  }
  MessageService::alarm(QStringLiteral("دفترچه یادداشت گزارش، ذخیره شد."), InfoMsg);
  RichEditNote->document()->setModified(false);
  UpdateStatusBar();
  return true;
}

// Empties the editor only; the stored row stays as it is until the next save.
void TfrmNotepad::NewNote() {
  RichEditNote->clear();
  setDefaultDirection();
  RichEditNote->document()->setModified(false);
  UpdateStatusBar();
}

// Returns false when the dialog is cancelled or the file cannot be opened, with the current text
// untouched in both cases. Otherwise the file's text replaces the whole note in the editor.
bool TfrmNotepad::OpenTextFile() {
  const QString name = ToolDialogs::current().openFileName(this, QString(), QString(), kFilter);
  if (name.isEmpty()) return false;
  QFile f(name);
  if (!f.open(QIODevice::ReadOnly)) {
    MessageService::alarm(QStringLiteral("هنگام باز کردن فایل خطا رخ داده است:") + QLatin1Char('\n') + f.errorString(),
                          ErrorMsg);
    return false;
  }
  RichEditNote->setPlainText(decodeText(f.readAll()));
  setDefaultDirection();
  RichEditNote->document()->setModified(false);
  UpdateStatusBar();
  return true;
}

bool TfrmNotepad::ExportTextFile() {
  // Slashes in the report's name would be taken for folders in the suggested file name, so "A/B"
  // is offered as "A-B".
  QString preset = FReportName;
  preset.replace(QLatin1Char('/'), QLatin1Char('-'));
  preset.replace(QLatin1Char('\\'), QLatin1Char('-'));
  const QString name = WithTextExtension(ToolDialogs::current().saveFileName(this, QString(), preset, kFilter));
  if (name.isEmpty()) return false;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
  // export leaves an existing file as it was.
  QSaveFile f(name);
  QStringEncoder enc(QStringConverter::System);
  bool ok = f.open(QIODevice::WriteOnly);
  if (ok) {
    const QByteArray bytes = enc.encode(RichEditNote->toPlainText());
    // commit() is reached only when all bytes were written; a short write ends in the error
    // message instead.
    ok = f.write(bytes) == bytes.size() && f.commit();
  }
  if (!ok) {
    MessageService::alarm(QStringLiteral("هنگام ذخیره سازی خطا رخ داده است:") + QLatin1Char('\n') + f.errorString(),
                          ErrorMsg);
    return false;
  }
  RichEditNote->document()->setModified(false);
  UpdateStatusBar();
  return true;
}

// Offers the font at the cursor as the starting choice and changes nothing if the dialog is
// cancelled. Merging applies to the selection, or to what is typed next when nothing is selected,
// and leaves properties such as the colour alone.
void TfrmNotepad::ChooseFont() {
  QFont chosen;
  if (!ToolDialogs::current().chooseFont(this, RichEditNote->currentCharFormat().font(), &chosen)) return;
  QTextCharFormat f;
  // setFont copies the font's weight, italic, underline and strike-out along with its family and
  // size, so the chosen font replaces those styles too.
  f.setFont(chosen);
  RichEditNote->mergeCurrentCharFormat(f);
}

void TfrmNotepad::ChooseColor() {
  QColor chosen;
  // Text without a colour of its own has an empty brush, whose colour is black, so the dialog then
  // starts from black.
  const QColor initial = RichEditNote->currentCharFormat().foreground().color();
  if (!ToolDialogs::current().chooseColor(this, initial, &chosen)) return;
  QTextCharFormat f;
  f.setForeground(chosen);
  RichEditNote->mergeCurrentCharFormat(f);
}

void TfrmNotepad::SetBold(bool on) {
  QTextCharFormat f;
  // Switching off needs an explicit Normal: merging a format without a weight would leave bold
  // text bold.
  f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  RichEditNote->mergeCurrentCharFormat(f);
}

void TfrmNotepad::SetItalic(bool on) {
  QTextCharFormat f;
  f.setFontItalic(on);
  RichEditNote->mergeCurrentCharFormat(f);
}

void TfrmNotepad::SetUnderline(bool on) {
  QTextCharFormat f;
  f.setFontUnderline(on);
  RichEditNote->mergeCurrentCharFormat(f);
}

void TfrmNotepad::SetStrikeOut(bool on) {
  QTextCharFormat f;
  f.setFontStrikeOut(on);
  RichEditNote->mergeCurrentCharFormat(f);
}

// Applies to the cursor's paragraph or to those the selection touches. Left and right get
// AlignAbsolute so that Qt does not mirror them in right-to-left text; the centre has no side to
// mirror.
void TfrmNotepad::SetParagraphAlignment(Qt::Alignment shown) {
  // where the lines are shown, whatever the paragraph's direction
  RichEditNote->setAlignment(shown & Qt::AlignHCenter ? Qt::AlignHCenter : (shown | Qt::AlignAbsolute));
  // Changing the alignment need not move the cursor or alter the character format, so the signals
  // that normally refresh the actions may not fire.
  UpdateActions();
}

bool TfrmNotepad::Modified() const { return RichEditNote->document()->isModified(); }

// Tells whether the window may close. An unmodified note closes without a question; answering yes
// closes only if the save succeeds, so a database error does not cost the user the text.
bool TfrmNotepad::ConfirmClose() {
  if (!Modified()) return true;
  switch (MessageService::askGuarding(QStringLiteral("تغییرات دفترچه یادداشت گزارش ذخیره نشده است. ذخیره شود؟"))) {
    case TReply::Yes: return sbtnFileSaveClick();
    case TReply::No: return true;
    case TReply::NotNow: break;
  }
  // put off: the window stays with its text
  return false;
}

// Panel 0 holds the line, 1 the column and 2 the unsaved notice; an index outside 0 to 2 gives an
// empty string.
QString TfrmNotepad::PanelText(int panel) const {
  return panel >= 0 && panel < 3 ? m_panels[panel]->text() : QString();
}

void TfrmNotepad::UpdateStatusBar() {
  const QTextCursor c = RichEditNote->textCursor();
  m_panels[0]->setText(QStringLiteral("خط: %1").arg(c.blockNumber() + 1));
  m_panels[1]->setText(QStringLiteral("ستون: %1").arg(c.positionInBlock() + 1));
  m_panels[2]->setText(Modified() ? QStringLiteral("تغیرات ذخیره نشده") : QString());
}

// Mirrors the format at the cursor onto the checkable actions. Any weight above Normal counts as
// bold, so demi-bold text checks the bold action too.
void TfrmNotepad::UpdateActions() {
  const QTextCharFormat f = RichEditNote->currentCharFormat();
  actBold->setChecked(f.fontWeight() > QFont::Normal);
  actItalic->setChecked(f.fontItalic());
  actUnderline->setChecked(f.fontUnderline());
  actStrikeOut->setChecked(f.fontStrikeOut());
  const Qt::Alignment a = visualAlignmentOf(RichEditNote->textCursor().block());
  // Only one action is checked, and the exclusive group clears the others. Justified paragraphs
  // fall to the last branch and show as right.
  if (a == Qt::AlignHCenter) actAlignCenter->setChecked(true);
  else if (a == Qt::AlignLeft) actAlignLeft->setChecked(true);
  else actAlignRight->setChecked(true);
}

void TfrmNotepad::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. They neither count as a showing nor start a read.
  if (e->spontaneous()) return;
  ++FNumberOfShow;
  raise();
  // read once; after a failed read the next showing tries again, unless the
  // user has typed in the meantime
  if (!m_loaded && !Modified()) LoadNoteFromDatabase();
}

// Covers dismissals that do not begin with a close event. When closeEvent has already asked,
// m_closeConfirmed lets this call through.
void TfrmNotepad::reject() {
  if (!m_closeConfirmed && !ConfirmClose()) return;
  QDialog::reject();
}

// Asks first and ignores the event if the user puts the closing off or the save fails, which keeps
// the window open.
void TfrmNotepad::closeEvent(QCloseEvent* e) {
  if (!ConfirmClose()) {
    e->ignore();
    return;
  }
  // QDialog's close runs reject(), which must not ask again
  m_closeConfirmed = true;
  QDialog::closeEvent(e);
  // Cleared again because the same window can be shown and edited later, and its next closing must
  // ask anew.
  m_closeConfirmed = false;
}

bool TfrmNotepad::eventFilter(QObject* o, QEvent* e) {
  // the tool column scrolls a fixed step per wheel message while it can scroll
  if (o == sbTools->viewport() && e->type() == QEvent::Wheel) {
    QScrollBar* v = sbTools->verticalScrollBar();
    const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
    // With no visible scroll bar or no vertical movement, false hands the event on to the scroll
    // area's own handling.
    if (!v->isVisible() || dy == 0) return false;
    // Only the sign of the movement counts: -120 and -30 both add one SCROLL_STEP. setValue keeps
    // the result within the bar's range, so the ends need no test.
    v->setValue(v->value() + (dy < 0 ? SCROLL_STEP : -SCROLL_STEP));  // towards the user: down
    // Reporting the event as handled stops the scroll area from scrolling a second time for the
    // same wheel message.
    return true;
  }
  return QDialog::eventFilter(o, e);
}
