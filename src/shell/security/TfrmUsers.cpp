/*
 * Turns the general entity form into the one for user accounts by adding columns, entry boxes and
 * two footer buttons to the grid and panels that TfrmBaseEntity already holds. Saving stays with
 * the base form; btnOKClick only puts a password check before it for new users. The rights button
 * hands the current row's user to the owning entity, which must be a TUsers because the cast to it
 * is unchecked.
 */
#include "security/TfrmUsers.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "controls/TDBGrid.h"
#include "controls/TEditBox.h"
#include "security/TIconColumn.h"
#include "security/TUsers.h"

TfrmUsers::TfrmUsers(TBaseEntity* owner, QWidget* parent) : TfrmBaseEntity(owner, parent) {
  setObjectName(QStringLiteral("frmUsers"));
  setWindowTitle(QStringLiteral("تعریف کاربران سیستم"));
  // every column and both rows of boxes show without scrolling
  resize(780, 560);
  DBGridList->SetColumns({
      TGridColumn{QStringLiteral("UserID"), QStringLiteral("UserID"), 0, false},
      TGridColumn{QStringLiteral("UserName"), QStringLiteral("نام کاربری"), 160},
      TGridColumn{QStringLiteral("FullName"), QStringLiteral("نام و نام خانوادگی"), 220},
      TGridColumn{QStringLiteral("Mobile"), QStringLiteral("موبایل"), 140},
      TGridColumn{QStringLiteral("ADMIN"), QStringLiteral("ارشد"), 60},
  });
  // The grid column is called ADMIN but the value comes from the field ISADMIN. A value of 1 gives
  // picture 0; any other value, or a query without that field, gives -1.
  ADMIN = new TIconColumn(DBGridList, TIconColumn::AdminImages(), [this](int row) {
    const int fi = ADOQList.FieldIndex(QStringLiteral("ISADMIN"));
    if (fi < 0) return -1;
    return ADOQList.Value(row, fi).toInt() == 1 ? 0 : -1;
  });
  DBGridList->setItemDelegateForColumn(DBGridList->Model()->columnOfField(QStringLiteral("ADMIN")), ADMIN);

  // boxes stored in a column stop at its length, and say so
  auto edit = [this](const char* name, int maxLength = 0, const QString& boxName = QString()) {
    auto* e = new TEditBox(pnlData);
    e->setObjectName(QLatin1String(name));
    e->SetVar(Str);
    e->SetMaxLength(maxLength);
    e->SetBoxName(boxName);
    return e;
  };
  lblUserName = new QLabel(QStringLiteral("نام کاربری:"), pnlData);
  edUserName = edit("edUserName", 100, QStringLiteral("نام کاربری"));
  lblPass = new QLabel(QStringLiteral("رمز ورود:"), pnlData);
  // The one box made with the defaults, length 0 and no box name.
  edPass = edit("edPass");
  // what is typed is never shown
  edPass->setEchoMode(QLineEdit::Password);
  lblFullName = new QLabel(QStringLiteral("نام و فامیل:"), pnlData);
  edFullName = edit("edFullName", 255, QStringLiteral("نام و فامیل"));
  lblMobile = new QLabel(QStringLiteral("موبایل :"), pnlData);
  edMobile = edit("edMobile", 50, QStringLiteral("موبایل"));
  DataLayout->addWidget(lblUserName, 0, 0);
  DataLayout->addWidget(edUserName, 0, 1);
  DataLayout->addWidget(lblPass, 0, 2);
  DataLayout->addWidget(edPass, 0, 3);
  DataLayout->addWidget(lblFullName, 1, 0);
  DataLayout->addWidget(edFullName, 1, 1);
  DataLayout->addWidget(lblMobile, 1, 2);
  DataLayout->addWidget(edMobile, 1, 3);
  // The tab order follows the two rows of the layout: user name, password, full name, mobile.
  setTabOrder(edUserName, edPass);
  setTabOrder(edPass, edFullName);
  setTabOrder(edFullName, edMobile);

  // footer: no search; the rights editor and a report button
  lblSearch->hide();
  // Hidden and not deleted, since both belong to the base form and its pointers must stay valid.
  edSearch->hide();
  btnGRANT = new QPushButton(QStringLiteral("تعریف اختیارات"), pnlFooter);
  btnGRANT->setObjectName(QStringLiteral("btnGRANT"));
  btnReport = new QPushButton(QStringLiteral("گزارش عملکرد"), pnlFooter);
  btnReport->setObjectName(QStringLiteral("btnReport"));
  // With any other kind of footer layout the cast gives null and the buttons stay outside the
  // layout, though pnlFooter still owns them.
  if (auto* footer = qobject_cast<QHBoxLayout*>(pnlFooter->layout())) {
    footer->addWidget(btnGRANT);
    footer->addWidget(btnReport);
  }
  connect(btnGRANT, &QPushButton::clicked, this, &TfrmUsers::btnGRANTClick);
}

// The length is fixed at 19, so the stars tell nothing about the length of the real password.
QString TfrmUsers::PassPlaceholder() { return QString(19, QLatin1Char('*')); }

void TfrmUsers::btnOKClick() {
  // The password is tested last, so ValidatePass runs only while a new user is being entered. If
  // it refuses, the return comes before the base handler and nothing is saved. An existing user
  // goes straight to the base handler.
  if (InEntryState() && Entity()->DataEntryMode == tInsert && !TUsers::ValidatePass(edPass->text())) return;
  TfrmBaseEntity::btnOKClick();
}

void TfrmUsers::btnGRANTClick() {
  if (DBGridList->IsEmpty() || DBGridList->CurrentRecord() < 0) return;
  static_cast<TUsers*>(Entity())->UserRoles_Main(ADOQList.FieldByName(QStringLiteral("UserID")).AsString(),
                                                 ADOQList.FieldByName(QStringLiteral("UserName")).AsString());
}
