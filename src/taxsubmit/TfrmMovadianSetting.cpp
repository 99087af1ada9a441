/*
 * Collects a company's tax connection settings and lets them be accepted only after the fiscal id
 * and private key pass a check. The key and CSR boxes are filled by typing, from the clipboard or
 * from a file, through the same static helpers. btnOKClick takes the typed key or, failing that,
 * the stored one, runs TMoavdianSEND::EstelamEmza and shows the outcome. Success leaves the key
 * and the returned code in sCheckedKey and sCodeECO for the caller. The caller should fill the id
 * and call SetKeyStored before the window is shown.
 */
#include "TfrmMovadianSetting.h"

#include <QPushButton>
#include <QVBoxLayout>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextStream>
#include <QToolButton>

#include "TMoavdianSEND.h"
#include "TaxErrorText.h"
#include "TfrmMovConnectDialog.h"
#include "TfrmMovadian_Edit.h"
#include "controls/TextLengthGuard.h"
#include "dialogs/TfrmWaiting.h"
#include "forms/FormControls.h"
#include "gui/MessageService.h"
#include "gui/FileDialogs.h"

// Static, so a replacement serves every window of this class. An empty path is taken as no file
// chosen.
std::function<QString(QWidget*)> TfrmMovadianSetting::PickTextFile = [](QWidget* parent) {
  return FileDialogs::openFile(parent, QStringLiteral("انتخاب فایل کلید خصوصی"), QString(),
                                      QStringLiteral("فایل کلید (*.txt *.key *.pem *.csr);;همه فایل ها (*)"));
};

namespace {

QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  b->setIcon(QApplication::style()->standardIcon(icon));
  // Without focus the small buttons stay out of the Tab order, and a click leaves the cursor where
  // it was.
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QPlainTextEdit* textBox(QWidget* parent, const char* name) {
  auto* m = new QPlainTextEdit(parent);
  m->setObjectName(QString::fromLatin1(name));
  // Key and request texts are read left to right even in a right-to-left form.
  m->setLayoutDirection(Qt::LeftToRight);
  m->setMinimumSize(620, 120);
  return m;
}

}  // namespace

TfrmMovadianSetting::TfrmMovadianSetting(QWidget* parent) : TfrmBaseDialog(parent) {
  setObjectName(QStringLiteral("frmMovadianSetting"));
  setWindowTitle(QStringLiteral("تنظیمات اتصال"));
  auto* grid = new QGridLayout;
  edYekta = new QLineEdit(pnlMain);
  edYekta->setObjectName(QStringLiteral("edYekta"));
  edYekta->setLayoutDirection(Qt::LeftToRight);
  // The same limit as kYektaLength, which btnOKClick tests again on the trimmed text.
  TextLengthGuard::Install(edYekta, 50);  // named by its caption
  cmbVerKind = FormControls::Combo(pnlMain, "cmbVerKind",
                                   {QStringLiteral("ورژن یک مودیان"), QStringLiteral("ورژن دوم مودیان (جدید)")});
  cmbOlgoDefault = TfrmMovadian_Edit::OlgoCombo(pnlMain, "cmbOlgoDefault");
  cmbTasviehDefault = FormControls::Combo(pnlMain, "cmbTasviehDefault", TfrmMovadian_Edit::TasviehItems());
  FormControls::Row(grid, 0, QStringLiteral("شناسه یکتای حافظه مالیاتی :"), edYekta);
  FormControls::Row(grid, 1, QStringLiteral("نسخه :"), cmbVerKind);
  FormControls::Row(grid, 2, QStringLiteral("الگوی پیش فرض :"), cmbOlgoDefault);
  FormControls::Row(grid, 3, QStringLiteral("روش تسویه پیش فرض :"), cmbTasviehDefault);
  Body()->addLayout(grid);

  const QString pasteHint = QStringLiteral("چسباندن کلید خصوصی از حافظه");
  const QString fileHint = QStringLiteral("انتخاب فایل کلید خصوصی");
  // Builds a caption row with its two buttons and the text box beneath. The pointers come in by
  // reference because the call itself sets the members, so the connects further down must stay
  // after both calls. The order of the calls is the order on the form.
  auto section = [&](const QString& caption, QPlainTextEdit*& box, const char* name, QToolButton*& paste,
                     const char* pasteName, QToolButton*& file, const char* fileName) {
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(caption, pnlMain));
    head->addStretch(1);
    paste = toolButton(pnlMain, pasteName, pasteHint, QStyle::SP_DialogResetButton);
    file = toolButton(pnlMain, fileName, fileHint, QStyle::SP_DirOpenIcon);
    head->addWidget(paste);
    head->addWidget(file);
    Body()->addLayout(head);
    box = textBox(pnlMain, name);
    Body()->addWidget(box);
  };
  section(QStringLiteral("کلید خصوصی :"), memPrivateKey, "memPrivateKey", btnPasteKey, "btnPasteKey", btnFileKey,
          "btnFileKey");
  lblKeyStored = new QLabel(QStringLiteral("کلید خصوصی ذخیره شده است؛ برای تغییر آن کلید تازه را وارد کنید"), pnlMain);
  lblKeyStored->setObjectName(QStringLiteral("lblKeyStored"));
  lblKeyStored->setStyleSheet(QStringLiteral("QLabel { color: #006000; }"));
  lblKeyStored->setMinimumHeight(lblKeyStored->fontMetrics().height() + 6);
  // Stays hidden until SetKeyStored(true).
  lblKeyStored->hide();
  Body()->addWidget(lblKeyStored);
  section(QStringLiteral("درخواست گواهی (CSR) :"), memCSR, "memCSR", btnPasteCSR, "btnPasteCSR", btnFileCSR,
          "btnFileCSR");

  connect(btnPasteKey, &QToolButton::clicked, this, [this] { PasteInto(memPrivateKey); });
  connect(btnPasteCSR, &QToolButton::clicked, this, [this] { PasteInto(memCSR); });
  connect(btnFileKey, &QToolButton::clicked, this, [this] {
    // An unset picker counts as no choice, and the box is left as it is.
    const QString path = PickTextFile ? PickTextFile(this) : QString();
    if (!path.isEmpty()) LoadTextFile(path, memPrivateKey);
  });
  connect(btnFileCSR, &QToolButton::clicked, this, [this] {
    const QString path = PickTextFile ? PickTextFile(this) : QString();
    if (!path.isEmpty()) LoadTextFile(path, memCSR);
  });
  btnOK->setText(QStringLiteral("بررسی اتصال و ثبت تنظیمات"));
  btnOK->setFixedSize(280, 48);
}

// Keeps the flag and the label in step; setting bKeyStored alone would let an empty box fall back
// on the stored key without the user being told.
void TfrmMovadianSetting::SetKeyStored(bool stored) {
  bKeyStored = stored;
  lblKeyStored->setVisible(stored);
}

// Replaces what the box held, so a clipboard without text leaves it empty.
void TfrmMovadianSetting::PasteInto(QPlainTextEdit* box) {
  box->clear();
  box->setPlainText(QApplication::clipboard()->text());
}

// The box is cleared only once the file is open, so a failed opening leaves its text in place.
// Lines are joined again with a plain line feed, which evens out line endings and drops a final
// one: a, b and a closing line break become two lines.
bool TfrmMovadianSetting::LoadTextFile(const QString& path, QPlainTextEdit* box) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    MessageService::alarm(QStringLiteral("فایل خوانده نشد"), ErrorMsg);
    return false;
  }
  box->clear();
  QTextStream in(&f);
  in.setEncoding(QStringConverter::Utf8);
  QStringList lines;
  while (!in.atEnd()) lines << in.readLine();
  box->setPlainText(lines.join(QLatin1Char('\n')));
  return true;
}

void TfrmMovadianSetting::FormShow() {
  TfrmBaseDialog::FormShow();
  // An id already there when the window opens is locked; only an empty one can be typed. The test
  // is made on showing, so an id set later would stay editable.
  edYekta->setReadOnly(!edYekta->text().trimmed().isEmpty());
}

void TfrmMovadianSetting::btnOKClick() {
  // the server checks the same; said here before the connection check, with
  // the box still open to put it right
  if (edYekta->text().trimmed().size() > kYektaLength) {
    MessageService::alarm(QStringLiteral("شناسه یکتای حافظه مالیاتی بیش از %1 حرف است").arg(kYektaLength), ErrorMsg);
    edYekta->setFocus();
    return;
  }
  QString key = memPrivateKey->toPlainText().trimmed();
  // A typed key goes before the stored one. The stored key is fetched only for the check and never
  // put in the box. With neither, an empty key goes on to the check.
  if (key.isEmpty() && bKeyStored && StoredKey) key = StoredKey().trimmed();
  QString tins, error;
  TfrmWaiting* w = WaitingWindow();
  // Painted before the check starts, as the call below returns only when the check is over.
  w->ShowAndPaint();
  bool ok = false;
  try {
    ok = TMoavdianSEND::EstelamEmza(edYekta->text().trimmed(), key, tins, error);
  } catch (...) {
    // Hidden before the exception goes on to the caller; otherwise the waiting window would be
    // left on the screen.
    w->hide();
    throw;
  }
  // Out of the way before the result dialog opens.
  w->hide();
  TfrmMovConnectDialog result(this);
  result.SetKind(ok ? tOK : tNO);
  result.exec();
  if (!ok) {
    // no text at all: the library could not use the key and asked no server,
    // so nothing is said of a connection
    MessageService::alarm(error.trimmed().isEmpty() ? TaxErrorText::UnusableKey() : TaxErrorText::Describe(error),
                          ErrorMsg);
    // The dialog stays open with what was typed, and the results below keep their old values.
    return;
  }
  // Set before the base handler runs, so they are ready when it ends the dialog. With an empty box
  // sCheckedKey holds the stored key. The CSR text takes no part in the check.
  sCheckedKey = key;
  sCodeECO = tins;
  TfrmBaseDialog::btnOKClick();
}
