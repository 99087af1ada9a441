/*
 * Builds the window that collects an identity number, two names and an e-mail address and turns
 * them into three text files. The generate button runs CheckInputs, asks for a folder and passes
 * the boxes to GenerateKeys, which settles the overwrite questions first, then makes the keys and
 * the request in memory, and writes last. The lookup button fills the Persian name from the
 * identity number and writes no file. Both slots run inside ErrorRouting::guarded and hold a
 * BusyCursor during the long work. The last function opens the window modally for the list
 * controller.
 */
#include "TfrmMovaidanCSR.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CsrGenerator.h"
#include "EconomicInformation.h"
#include "TMovadian_ListFactors.h"
#include "TaxErrorText.h"
#include "app/ErrorRouting.h"
#include "controls/TextLengthGuard.h"
#include "forms/FormStyle.h"
#include "gui/DesktopService.h"
#include "gui/MessageService.h"

namespace {

// The wait cursor for the life of a scope.
struct BusyCursor {
  // Qt keeps override cursors on a stack, so a set needs exactly one restore. Constructor and
  // destructor pair them even when the work throws or returns early; a copy of this object would
  // restore twice.
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

QLineEdit* edit(QWidget* parent, const char* name, int maxLength, bool latin) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QLatin1String(name));
  // refused whole and said, named by its caption; never cut
  TextLengthGuard::Install(e, maxLength);
  if (latin) {
    // addresses and Latin names read left to right
    e->setLayoutDirection(Qt::LeftToRight);
    e->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return e;
}

// Characters that would take a file out of the chosen folder or that file
// systems refuse in a name.
bool unsafeForFileName(const QString& s) {
  // A tab inside a name is not found by the search for a blank in CheckInputs; it is caught here
  // as a control character, 0x09 being below 0x20.
  for (const QChar c : s)
    if (c.unicode() < 0x20 || c == QChar(0x7F) || QStringLiteral("/\\:*?\"<>|").contains(c)) return true;
  return false;
}

}  // namespace

TfrmMovaidanCSR::TfrmMovaidanCSR(QWidget* parent) : TfrmBaseTolvane(parent) {
  setObjectName(QStringLiteral("frmMovaidanCSR"));
  setWindowTitle(QStringLiteral("تولید کلید خصوصی و عمومی"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(16, 12, 16, 12);
  outer->setSpacing(12);

  lblTitle = new QLabel(QStringLiteral("تولید کلید های خصوصی و عمومی  برای سامانه مودیان نرم افزار حسابداری تولوان"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  lblTitle->setAlignment(Qt::AlignCenter);
  lblTitle->setWordWrap(true);
  lblTitle->setFont(FormStyle::pixelFont(QStringLiteral("B Titr"), 18, true));
  lblTitle->setMinimumHeight(48);
  FormStyle::setBackground(lblTitle, QColor(0, 70, 140));
  FormStyle::setTextColor(lblTitle, Qt::white);
  outer->addWidget(lblTitle);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  edtShenase = edit(this, "edtShenase", 20, false);
  edtNameFarsi = edit(this, "edtNameFarsi", 64, false);
  edtNameFarsi->setToolTip(QStringLiteral("کلمه شرکت جزئی از نام نمی باشد"));
  // The suffix has 8 characters with its leading blank, so 56 + 8 = 64. Raising the limit here
  // would let the finished common name grow past 64.
  edtNameLatin = edit(this, "edtNameLatin", 56, true);  // " [Stamp]" completes the 64 of a common name
  edtNameLatin->setPlaceholderText(QStringLiteral("مثال : TolvaneSoft"));
  edtEmail = edit(this, "edtEmail", 128, true);
  edtEmail->setPlaceholderText(QStringLiteral("مثال : info@example.com"));
  dxButton2 = new QPushButton(QStringLiteral("استعلـام نام شخص / شرکت"), this);
  dxButton2->setObjectName(QStringLiteral("dxButton2"));

  // The rows stand in the order in which CheckInputs tests the boxes, so the first refusal is also
  // the topmost faulty box.
  const QList<QPair<QString, QLineEdit*>> rows = {{QStringLiteral("شناسه / کد ملی :"), edtShenase},
                                                  {QStringLiteral("نام به فارسی :"), edtNameFarsi},
                                                  {QStringLiteral("نام به انگلیسی :"), edtNameLatin},
                                                  {QStringLiteral("پست الکترونیکی :"), edtEmail}};
  for (int r = 0; r < rows.size(); ++r) {
    auto* caption = new QLabel(rows[r].first, this);
    caption->setBuddy(rows[r].second);
    grid->addWidget(caption, r, 0);
    grid->addWidget(rows[r].second, r, 1);
  }
  grid->addWidget(dxButton2, 0, 2);
  grid->setColumnStretch(1, 1);
  outer->addLayout(grid);

  auto* buttons = new QHBoxLayout;
  dxButton1 = new QPushButton(QStringLiteral("تولید فایل ها"), this);
  dxButton1->setObjectName(QStringLiteral("dxButton1"));
  dxButton1->setMinimumWidth(160);
  buttons->addStretch(1);
  buttons->addWidget(dxButton1);
  buttons->addStretch(1);
  outer->addLayout(buttons);
  // Push buttons in a dialog are auto-default, so Enter in a text box would press one of them.
  // With both flags off, Enter starts neither the generation nor the lookup by that route.
  for (QPushButton* b : {dxButton1, dxButton2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  lblNote = new QLabel(QStringLiteral("تایید فایل CSR توسط مراکز میانی و تایید امضا به عهده کاربر نرم افزار بوده و تولید "
                                      "کننده نرم افزار تمامی مسئولیت های قانونی را از خود ساقط می نماید."),
                       this);
  lblNote->setObjectName(QStringLiteral("lblNote"));
  lblNote->setWordWrap(true);
  // AlignAbsolute keeps the text on the right; without it Qt mirrors AlignRight to the left in a
  // right-to-left layout.
  lblNote->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
  FormStyle::setTextColor(lblNote, QColor(160, 0, 0));
  outer->addWidget(lblNote);
  outer->addStretch(1);

  connect(dxButton1, &QPushButton::clicked, this, &TfrmMovaidanCSR::dxButton1Click);
  connect(dxButton2, &QPushButton::clicked, this, &TfrmMovaidanCSR::dxButton2Click);
  resize(720, 380);
}

QStringList TfrmMovaidanCSR::FileNames(const QString& NameLatin) {
  QString l = NameLatin;
  // Blanks are dropped wherever they stand: "Tolvane Soft" gives PrivateKey_TolvaneSoft.txt.
  // GenerateKeys relies on the order private, public, request when it pairs names with contents.
  l.remove(QLatin1Char(' '));
  return {QStringLiteral("PrivateKey_") + l + QStringLiteral(".txt"), QStringLiteral("PublicKey_") + l + QStringLiteral(".txt"),
          QStringLiteral("CSR_") + l + QStringLiteral(".txt")};
}

bool TfrmMovaidanCSR::CheckInputs() {
  // Shows the message first and sets the focus after it, so the user returns to the box concerned.
  // It returns false so that a test can refuse in a single statement.
  auto refuse = [](QLineEdit* box, const QString& message) {
    MessageService::alarm(message, ErrorMsg);
    box->setFocus();
    return false;
  };
  if (edtShenase->text().isEmpty()) return refuse(edtShenase, QStringLiteral("شناسه ملی / کدملی باید وارد شود"));
  if (edtNameFarsi->text().isEmpty()) return refuse(edtNameFarsi, QStringLiteral("نام فارسی باید وارد شود"));
  if (edtNameLatin->text().isEmpty()) return refuse(edtNameLatin, QStringLiteral("نام لاتین باید وارد شود"));
  if (edtEmail->text().isEmpty()) return refuse(edtEmail, QStringLiteral("پست الکترونیکی باید وارد شود"));
  if (!edtEmail->text().contains(QLatin1Char('@')) || !edtEmail->text().contains(QLatin1Char('.')))
    return refuse(edtEmail, QStringLiteral("پست الکترونیکی صحیح نمی باشد"));
  // Trimming comes before the search for blanks: " TolvaneSoft " is accepted and "Tolvane Soft" is
  // refused. The trimmed text goes back into the box because dxButton1Click reads the name from
  // there.
  edtNameLatin->setText(edtNameLatin->text().trimmed());
  if (edtNameLatin->text().contains(QLatin1Char(' ')))
    return refuse(edtNameLatin, QStringLiteral("در نام انگلیسی نباید از کاراکتر فاصله استفاده شود"));
  // the name becomes part of the file names: it must not lead out of the folder
  if (unsafeForFileName(edtNameLatin->text()))
    return refuse(edtNameLatin, QStringLiteral("در نام انگلیسی نباید از کاراکترهای  / \\ : * ? \" < > |  استفاده شود"));
  return true;
}

void TfrmMovaidanCSR::dxButton1Click() {
  ErrorRouting::guarded(this, [this] {
    if (!CheckInputs()) return;
    QString folder =
        DesktopService::PickFolder(this, QStringLiteral("انتخاب فولدر برای ذخیره فایلهای کلید"), QString());
    // An empty path means that no folder was chosen, and the run ends without a message.
    if (folder.isEmpty()) return;
    // GenerateKeys expects the closing slash. A root such as "C:/" already has it and gets no
    // second one.
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // Assigned inside the block below. If GenerateKeys throws, the cursor is restored on the way
    // out and this value is never read.
    bool done;
    {
      BusyCursor busy;
      // All five arguments are strings, so the compiler would not notice two of them swapped:
      // folder, Latin name, Persian name, e-mail, identity number.
      done = GenerateKeys(folder, edtNameLatin->text(), edtNameFarsi->text(), edtEmail->text(), edtShenase->text());
    }
    if (done) {
      MessageService::alarm(QStringLiteral("با موفقیت انجام شد"), InfoMsg);
      DesktopService::OpenFolder(folder);
    }
  });
}

void TfrmMovaidanCSR::dxButton2Click() {
  ErrorRouting::guarded(this, [this] {
    if (edtShenase->text().isEmpty()) {
      MessageService::alarm(QStringLiteral("شناسه ملی / کدملی باید وارد شود"), ErrorMsg);
      edtShenase->setFocus();
      return;
    }
    QString name;
    try {
      // The cursor object lives inside the try block, so it is gone before the handler shows its
      // message.
      BusyCursor busy;
      name = GetName(edtShenase->text());
    } catch (const Exception& e) {
      // the service's words or what most likely went wrong, in Persian; the box keeps its text
      MessageService::alarm(TaxErrorText::Describe(e), ErrorMsg);
      return;
    }
    // Reached only after a successful lookup; the answer replaces whatever was typed in the box.
    edtNameFarsi->setText(name);
  });
}

bool TfrmMovaidanCSR::GenerateKeys(const QString& Folder, const QString& NameLatin, const QString& NameFarsi,
                                   const QString& Email, const QString& Shenase) {
  // The names are worked out once, so the files asked about are the same ones that are written.
  const QStringList names = FileNames(NameLatin);
  const QDir dir(Folder);
  for (const QString& name : names) {
    const QFileInfo existing(dir.filePath(name));
    // exists() follows a link and is false when its target is gone. The second test makes such a
    // dangling link count as a file in the way too.
    if (!existing.exists() && !existing.isSymLink()) continue;
    // Asked separately for each file already there, up to three times. One refusal ends the run
    // before any key is made, even if earlier questions were agreed to.
    if (!MessageService::askDestructive(QStringLiteral("فایل  با همین نام در فولدر انتخاب شده وجود دارد\r\nدر صورت ادامه فایل "
                                              "جایگزین خواهد شد، آیا ادامه می دهید؟\r\n\r\nنام فایل : ") +
                                   name))
      return false;
  }

  // everything is made before any file is touched
  const TCsrKeySet keys = CsrGenerator::Generate({NameFarsi, NameLatin, Email, Shenase});
  // The list holds pointers into keys, which must therefore stay alive until WriteAll returns.
  // Only the private key's entry carries true.
  const CsrGenerator::TWriteResult r = CsrGenerator::WriteAll(
      Folder, {{names[0], &keys.PrivatePem, true}, {names[1], &keys.PublicPem, false}, {names[2], &keys.CsrPem, false}});
  // A failed replacement and a failed write get different messages; the second also shows the
  // detail reported. Any other kind counts as success.
  if (r.Kind == CsrGenerator::TWriteResult::wrReplace) {
    MessageService::alarm(QStringLiteral("فایل قابل جایگزینی نیست، احتمالا باز می باشد\r\n\r\nنام فایل : ") + r.FileName,
                          ErrorMsg);
    return false;
  }
  if (r.Kind == CsrGenerator::TWriteResult::wrWrite) {
    MessageService::alarm(QStringLiteral("فایل در فولدر انتخاب شده ذخیره نشد (") + r.Detail +
                              QStringLiteral(")\r\n\r\nنام فایل : ") + r.FileName,
                          ErrorMsg);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the controller's entry

void TMovadian_ListFactors::Show_CSRMovadian() {
  TfrmMovaidanCSR frm;
  // exec() blocks until the window is closed, so the local object outlives its use and is
  // destroyed on return.
  frm.exec();
}
