// The key pair and certificate request window: what the three files hold (read
// back with the openssl tool), the input checks in their order, replacing old
// files only with the user's consent and never losing them on a failure, and a
// submission signed with a generated key.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "HookGuard.h"
#include "PictureCheck.h"
#include "TaxSubmitFixture.h"
#include "TestEnv.h"
#include "TestPki.h"
#include "TfrmMovaidanCSR.h"
#include "WidgetDriver.h"
#include "app/ErrorRouting.h"
#include "gui/DesktopService.h"
#include "gui/FileDialogs.h"
#include "gui/MessageService.h"

namespace {

using testsupport::WidgetDriver;

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& data, int mode = 0644) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(data);
  f.close();
  ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

// The openssl tool's output for the arguments; its exit code in *rc.
std::string openssl(const std::vector<std::string>& args, int* rc = nullptr) {
  QTemporaryDir tmp;
  const std::string out = tmp.filePath("out").toStdString();
  std::vector<std::string> argv = {"openssl"};
  argv.insert(argv.end(), args.begin(), args.end());
  const int code = taxtest::RunProgram(argv, out);
  if (rc) *rc = code;
  return taxtest::ReadFile(out);
}

// Records what the window asked of the desktop; the folder "picked" is given.
class FolderDesktop : public IDesktopService {
 public:
  QString folder;
  QStringList captions, opened;
  bool OpenUrl(const QUrl&) override { return true; }
  bool OpenFolder(const QString& path) override {
    opened << path;
    return true;
  }
  QString PickFolder(QWidget*, const QString& caption, const QString&) override {
    captions << caption;
    return folder;
  }
};

// Takes away root's right to write where the permission bits forbid it, for
// the life of the object (this thread's effective capabilities only).
class NoDacOverride {
 public:
  NoDacOverride() {
    if (::geteuid() != 0) return;
    syscall(SYS_capget, &m_header, m_saved);
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
    m_active = syscall(SYS_capset, &m_header, lowered) == 0;
  }
  ~NoDacOverride() {
    if (m_active) syscall(SYS_capset, &m_header, m_saved);
  }
  bool ok() const { return ::geteuid() != 0 || m_active; }

 private:
  __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct m_saved[2]{};
  bool m_active = false;
};

const QString kFarsi = QStringLiteral("شرکت نمونه  تولوان");
const QString kQuestion = QStringLiteral(
    "فایل  با همین نام در فولدر انتخاب شده وجود دارد\r\nدر صورت ادامه فایل جایگزین خواهد شد، آیا ادامه می دهید؟\r\n\r\nنام فایل : ");
const QStringList kNames = {"PrivateKey_TolvaneSoft.txt", "PublicKey_TolvaneSoft.txt", "CSR_TolvaneSoft.txt"};

class CsrWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    desktop.folder = folder.path();
    hooks.install(&MessageService::setAnswerer, &answers);
    hooks.install(&DesktopService::setService, &desktop);
    hooks.install(&ErrorRouting::setHandler,
                  [this](QObject*, const Exception& e) { handled << e.className() + " : " + e.message(); });
  }
  void fill(const QString& id, const QString& farsi, const QString& latin, const QString& email) {
    frm.edtShenase->setText(id);
    frm.edtNameFarsi->setText(farsi);
    frm.edtNameLatin->setText(latin);
    frm.edtEmail->setText(email);
  }
  QString path(const QString& name) const { return QDir(folder.path()).filePath(name); }
  QStringList folderEntries() const {
    return QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                         QDir::Name);
  }
  void putOldFiles() {
    for (const QString& n : kNames) writeFile(path(n), "old " + n.toUtf8());
  }
  void expectOldFiles() {
    for (const QString& n : kNames) EXPECT_EQ(readFile(path(n)), "old " + n.toUtf8()) << n.toStdString();
    EXPECT_EQ(folderEntries(), QStringList({"CSR_TolvaneSoft.txt", "PrivateKey_TolvaneSoft.txt", "PublicKey_TolvaneSoft.txt"}));
  }

  QTemporaryDir folder;
  FolderDesktop desktop;
  testsupport::HookGuard hooks;
  testsupport::RecordingAnswerer answers;
  QStringList handled;
  TfrmMovaidanCSR frm;
};

TEST_F(CsrWindowTest, AGeneratedSetIsWhatTheTaxAuthorityAndTheOpensslToolExpect) {
  fill("14003778990", kFarsi, "  TolvaneSoft  ", "info@example.com");
  frm.dxButton1->click();
  EXPECT_EQ(handled, QStringList());
  EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("با موفقیت انجام شد")});
  EXPECT_EQ(desktop.captions, QStringList{QStringLiteral("انتخاب فولدر برای ذخیره فایلهای کلید")});
  EXPECT_EQ(desktop.opened, QStringList{folder.path() + "/"});
  EXPECT_EQ(frm.edtNameLatin->text(), "TolvaneSoft");
  EXPECT_EQ(folderEntries(), QStringList({"CSR_TolvaneSoft.txt", "PrivateKey_TolvaneSoft.txt", "PublicKey_TolvaneSoft.txt"}));

  const std::string priv = path(kNames[0]).toStdString(), pub = path(kNames[1]).toStdString(),
                    csr = path(kNames[2]).toStdString();
  int rc = -1;
  openssl({"req", "-in", csr, "-verify", "-noout"}, &rc);
  EXPECT_EQ(rc, 0);

  // the six subject fields in order, the Persian name intact
  const std::string subject = openssl({"req", "-in", csr, "-noout", "-subject", "-nameopt", "utf8,sep_multiline"}, &rc);
  EXPECT_EQ(rc, 0);
  QStringList fields;
  for (const QString& line : QString::fromStdString(subject).split('\n', Qt::SkipEmptyParts))
    if (!line.startsWith("subject")) fields << line.trimmed();
  EXPECT_EQ(fields, QStringList({"C=IR", "O=Non-Governmental", "OU=" + kFarsi, "CN=TolvaneSoft [Stamp]",
                                 "emailAddress=info@example.com", "serialNumber=14003778990"}));

  // the serial number is a UTF8String
  const QStringList asn1 = QString::fromStdString(openssl({"asn1parse", "-in", csr}, &rc)).split('\n');
  EXPECT_EQ(rc, 0);
  int serialLine = -1;
  for (int i = 0; i < asn1.size(); ++i)
    if (asn1[i].contains(":serialNumber")) serialLine = i;
  ASSERT_GE(serialLine, 0);
  ASSERT_LT(serialLine + 1, asn1.size());
  EXPECT_TRUE(asn1[serialLine + 1].contains("UTF8STRING") && asn1[serialLine + 1].endsWith(":14003778990"))
      << asn1[serialLine + 1].toStdString();

  // one key throughout: the request's, the public file's and the private file's
  const std::string fromCsr = openssl({"req", "-in", csr, "-noout", "-pubkey"});
  const std::string fromPrivate = openssl({"pkey", "-in", priv, "-pubout"});
  EXPECT_EQ(fromCsr, taxtest::ReadFile(pub));
  EXPECT_EQ(fromPrivate, taxtest::ReadFile(pub));
  EXPECT_NE(openssl({"pkey", "-in", priv, "-noout", "-text"}).find("(2048 bit"), std::string::npos);

  // PEM text as UTF-8 without a byte-order mark; the private key unencrypted PKCS #8
  EXPECT_TRUE(readFile(path(kNames[0])).startsWith("-----BEGIN PRIVATE KEY-----\n"));
  EXPECT_TRUE(readFile(path(kNames[1])).startsWith("-----BEGIN PUBLIC KEY-----\n"));
  EXPECT_TRUE(readFile(path(kNames[2])).startsWith("-----BEGIN CERTIFICATE REQUEST-----\n"));
  struct stat st;
  ASSERT_EQ(::stat(priv.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::stat(pub.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(CsrWindowTest, InputsAreCheckedInOrderAndNothingIsWrittenOnARefusal) {
  struct Case {
    QString id, farsi, latin, email;
    QString message;
    QLineEdit* TfrmMovaidanCSR::*box;
  };
  const QList<Case> cases = {
      {"", "", "", "", QStringLiteral("شناسه ملی / کدملی باید وارد شود"), &TfrmMovaidanCSR::edtShenase},
      {"1", "", "", "", QStringLiteral("نام فارسی باید وارد شود"), &TfrmMovaidanCSR::edtNameFarsi},
      {"1", kFarsi, "", "", QStringLiteral("نام لاتین باید وارد شود"), &TfrmMovaidanCSR::edtNameLatin},
      {"1", kFarsi, "A", "", QStringLiteral("پست الکترونیکی باید وارد شود"), &TfrmMovaidanCSR::edtEmail},
      {"1", kFarsi, "A", "info.example.com", QStringLiteral("پست الکترونیکی صحیح نمی باشد"), &TfrmMovaidanCSR::edtEmail},
      {"1", kFarsi, "A", "info@example", QStringLiteral("پست الکترونیکی صحیح نمی باشد"), &TfrmMovaidanCSR::edtEmail},
      // the e-mail is checked before the Latin name's blanks
      {"1", kFarsi, "Tolvane Soft", "bad", QStringLiteral("پست الکترونیکی صحیح نمی باشد"), &TfrmMovaidanCSR::edtEmail},
      {"1", kFarsi, " Tolvane Soft ", "a@b.c", QStringLiteral("در نام انگلیسی نباید از کاراکتر فاصله استفاده شود"),
       &TfrmMovaidanCSR::edtNameLatin},
      // the name becomes part of the file names
      {"1", kFarsi, "../../etc/x", "a@b.c",
       QStringLiteral("در نام انگلیسی نباید از کاراکترهای  / \\ : * ? \" < > |  استفاده شود"), &TfrmMovaidanCSR::edtNameLatin},
      {"1", kFarsi, "a\\b", "a@b.c",
       QStringLiteral("در نام انگلیسی نباید از کاراکترهای  / \\ : * ? \" < > |  استفاده شود"), &TfrmMovaidanCSR::edtNameLatin},
  };
  frm.show();
  frm.activateWindow();
  if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == &frm; }, 500)) QApplication::setActiveWindow(&frm);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString() + " / " + c.latin.toStdString());
    answers.entries.clear();
    frm.dxButton2->setFocus();
    fill(c.id, c.farsi, c.latin, c.email);
    frm.dxButton1->click();
    EXPECT_EQ(answers.texts(), QStringList{c.message});
    EXPECT_TRUE((frm.*c.box)->hasFocus());
  }
  EXPECT_EQ(desktop.captions, QStringList());
  EXPECT_EQ(folderEntries(), QStringList());

  // surrounding blanks are no fault: the name is trimmed and the folder asked for
  answers.entries.clear();
  desktop.folder.clear();  // the user cancels the folder picker
  fill("1", kFarsi, "  TolvaneSoft ", "a@b.c");
  frm.dxButton1->click();
  EXPECT_EQ(answers.texts(), QStringList());
  EXPECT_EQ(frm.edtNameLatin->text(), "TolvaneSoft");
  EXPECT_EQ(desktop.captions.size(), 1);
  EXPECT_EQ(desktop.opened, QStringList());
  EXPECT_EQ(folderEntries(), QStringList());
}

TEST_F(CsrWindowTest, OldFilesAreReplacedOnlyWhenTheUserAgreesToEachOne) {
  const QString dir = folder.path() + "/";
  // "No" to the first, second or third question
  for (int no = 0; no < 3; ++no) {
    SCOPED_TRACE(no);
    putOldFiles();
    answers.entries.clear();
    answers.answers.clear();
    for (int i = 0; i < no; ++i) answers.answers << true;
    answers.answers << false;
    EXPECT_FALSE(frm.GenerateKeys(dir, "TolvaneSoft", kFarsi, "info@example.com", "14003778990"));
    QStringList asked;
    for (int i = 0; i <= no; ++i) asked << kQuestion + kNames[i];
    EXPECT_EQ(answers.texts(), asked);
    expectOldFiles();
  }

  // "Yes" to all three: new files, the private one owner-only though the old one was not
  answers.entries.clear();
  answers.answers.clear();
  EXPECT_TRUE(frm.GenerateKeys(dir, "TolvaneSoft", kFarsi, "info@example.com", "14003778990"));
  EXPECT_EQ(answers.texts(), QStringList({kQuestion + kNames[0], kQuestion + kNames[1], kQuestion + kNames[2]}));
  EXPECT_TRUE(readFile(path(kNames[0])).startsWith("-----BEGIN PRIVATE KEY-----"));
  EXPECT_TRUE(readFile(path(kNames[2])).startsWith("-----BEGIN CERTIFICATE REQUEST-----"));
  struct stat st;
  ASSERT_EQ(::stat(QFile::encodeName(path(kNames[0])).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(folderEntries().size(), 3);
}

TEST_F(CsrWindowTest, AFolderThatCannotBeWrittenShowsAnErrorAndKeepsTheOldFiles) {
  putOldFiles();
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0555), 0);
  fill("14003778990", kFarsi, "TolvaneSoft", "info@example.com");
  {
    NoDacOverride asUser;
    ASSERT_TRUE(asUser.ok());
    frm.dxButton1->click();
  }
  ::chmod(QFile::encodeName(folder.path()).constData(), 0700);
  ASSERT_EQ(answers.texts().size(), 4);
  EXPECT_TRUE(answers.texts()[3].startsWith(QStringLiteral("فایل در فولدر انتخاب شده ذخیره نشد (")));
  EXPECT_TRUE(answers.texts()[3].endsWith(QStringLiteral("\r\n\r\nنام فایل : PrivateKey_TolvaneSoft.txt")));
  EXPECT_EQ(answers.entries[3].kind, int(ErrorMsg));
  EXPECT_EQ(desktop.opened, QStringList());
  EXPECT_EQ(handled, QStringList());
  expectOldFiles();
}

TEST_F(CsrWindowTest, AFileThatCannotBeReplacedPutsTheOthersBack) {
  // the request's name is taken by a folder: the keys already put in place go back
  putOldFiles();
  QFile::remove(path(kNames[2]));
  ASSERT_TRUE(QDir(folder.path()).mkpath(kNames[2] + "/inside"));
  EXPECT_FALSE(frm.GenerateKeys(folder.path() + "/", "TolvaneSoft", kFarsi, "info@example.com", "14003778990"));
  EXPECT_EQ(answers.texts().last(),
            QStringLiteral("فایل قابل جایگزینی نیست، احتمالا باز می باشد\r\n\r\nنام فایل : CSR_TolvaneSoft.txt"));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(readFile(path(kNames[i])), "old " + kNames[i].toUtf8());
  EXPECT_TRUE(QFileInfo(path(kNames[2] + "/inside")).isDir());
  EXPECT_EQ(folderEntries(), QStringList({"CSR_TolvaneSoft.txt", "PrivateKey_TolvaneSoft.txt", "PublicKey_TolvaneSoft.txt"}));
}

TEST_F(CsrWindowTest, TheMenuEntryOpensTheWindowThroughTheController) {
  bool ran = false;
  WidgetDriver::whenShown<TfrmMovaidanCSR>(
      [](TfrmMovaidanCSR* w) {
        w->edtShenase->setText("14003778990");
        w->edtNameFarsi->setText(kFarsi);
        w->edtNameLatin->setText("TolvaneSoft");
        w->edtEmail->setText("info@example.com");
        testsupport::PictureCheck pic(w, QSize(1600, 1000));
        pic.save("tax_csr_window");
        EXPECT_TRUE(pic.Titled());
        EXPECT_TRUE(pic.NothingClipped());
        for (QWidget* box : {static_cast<QWidget*>(w->edtShenase), static_cast<QWidget*>(w->edtNameFarsi),
                             static_cast<QWidget*>(w->edtNameLatin), static_cast<QWidget*>(w->edtEmail)})
          EXPECT_TRUE(pic.Readable(box));
        EXPECT_TRUE(pic.Visible(w->dxButton1));
        EXPECT_TRUE(pic.Visible(w->dxButton2));
        EXPECT_TRUE(pic.Visible(w->lblNote));
        w->close();
      },
      &ran);
  TaxSubmitLauncher::ShowMovadianCSR();
  EXPECT_TRUE(ran);
}

// The folder dialog of the key files opens in the user's own folder, as the
// export's and the backup's do, not in the folder the program was started from.
TEST_F(CsrWindowTest, TheKeyFolderDialogOpensInTheUsersOwnFolder) {
  hooks.install(&DesktopService::setService, static_cast<IDesktopService*>(nullptr));
  fill("14003778990", kFarsi, "TolvaneSoft", "info@example.com");
  QString opened;
  bool shown = false;
  WidgetDriver::whenShown<QFileDialog>(
      [&](QFileDialog* d) {
        opened = d->directory().absolutePath();
        testsupport::PictureCheck pic(d, QSize(1600, 1000));
        pic.save("tax_csr_folder_dialog");
        EXPECT_TRUE(pic.Titled());
        d->reject();
      },
      &shown);
  frm.dxButton1->click();
  ASSERT_TRUE(shown);
  EXPECT_EQ(opened, QDir(FileDialogs::userFolder()).absolutePath());
  EXPECT_NE(opened, QDir::currentPath());
  EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join("\n").toStdString();
  EXPECT_TRUE(folderEntries().isEmpty());
}

// ---------------------------------------------------------------- with the fake tax authority

class CsrSubmitTest : public taxsubmittest::TaxSubmitTest {
 protected:
  void TearDown() override {
    fake->RegisterTaxpayer(taxsubmittest::kFiscalId, keys->publicPem);
    TaxSubmitTest::TearDown();
  }
};

TEST_F(CsrSubmitTest, AnInvoiceSignedWithAGeneratedKeyIsVerifiedByTheAuthority) {
  QTemporaryDir out;
  TfrmMovaidanCSR frm;
  ASSERT_TRUE(frm.GenerateKeys(out.path() + "/", "TolvaneSoft", kFarsi, "info@example.com", "14003778990"));
  const QString privatePem = QString::fromUtf8(readFile(out.filePath(kNames[0])));
  fake->RegisterTaxpayer(taxsubmittest::kFiscalId, readFile(out.filePath(kNames[1])).toStdString());
  exec("UPDATE tbl_MovadianSetting SET PrivateKey = :k", {{"k", privatePem}});

  const QString f = factorID(saleTo(seeded::kPartyAli), 1);
  TMovadian_ListFactors c(nullptr, dm.get());
  collect(c);
  const QString id = record(f);
  c.TIK_Factor(id.toLongLong(), true);
  c.SEND_SORATHESAB();
  const auto log = fake->Log(taxtest::FakeTaxAuthority::kEnqueue);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(fake->AllProblems(), "");
  EXPECT_TRUE(log[0].signatureVerified);
  EXPECT_TRUE(log[0].dataSignatureVerified);
  EXPECT_EQ(field(id, "Status"), "SUCCESS");

  // the old key no longer passes
  fake->ClearLog();
  fake->RegisterTaxpayer(taxsubmittest::kFiscalId, keys->publicPem);
  const QString g = factorID(saleTo(seeded::kPartyAli), 1);
  collect(c);
  c.TIK_Factor(record(g).toLongLong(), true);
  c.SEND_SORATHESAB();
  EXPECT_NE(fake->AllProblems(), "");
}

}  // namespace
