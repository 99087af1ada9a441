#include "gui/FileDialogs.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QIdentityProxyModel>
#include <QRegularExpression>

#include "SolarCalendar.h"

namespace {

constexpr char16_t kLRM = 0x200E;

// QFileSystemModel's columns: name, size, type, date modified.
class TPersianFileModel : public QIdentityProxyModel {
 public:
  explicit TPersianFileModel(QWidget* owner) : QIdentityProxyModel(owner), m_owner(owner) {}
  QVariant data(const QModelIndex& index, int role) const override {
    // the size, kind and date columns as wide as their texts and a margin
    // each side: a text that fills its column to the edge reads as cut
    if (role == Qt::SizeHintRole && index.isValid() && index.column() >= 1 && m_owner) {
      const QFontMetrics fm(m_owner->font());
      return QSize(fm.horizontalAdvance(data(index, Qt::DisplayRole).toString()) + 2 * kCellMargin, -1);
    }
    if (role == Qt::DisplayRole && index.isValid()) {
      const auto* fs = qobject_cast<const QFileSystemModel*>(sourceModel());
      const QModelIndex src = mapToSource(index);
      if (fs && index.column() == 2) {
        if (fs->isDir(src)) return QStringLiteral("پوشه");
        const QString suffix = fs->fileInfo(src).suffix();
        return suffix.isEmpty() ? QStringLiteral("پرونده") : QStringLiteral("پرونده ") + suffix;
      }
      if (fs && index.column() == 1 && !fs->isDir(src)) return SizeText(fs->size(src));
      if (fs && index.column() == 3) return FileDialogsText(fs->lastModified(src));
    }
    return QIdentityProxyModel::data(index, role);
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (role == Qt::SizeHintRole && o == Qt::Horizontal && section >= 1 && m_owner) {
      const QFontMetrics fm(m_owner->font());
      // the title, its sort arrow and a margin each side
      return QSize(fm.horizontalAdvance(headerData(section, o, Qt::DisplayRole).toString()) + 2 * kCellMargin + 16, -1);
    }
    return QIdentityProxyModel::headerData(section, o, role);
  }

  static constexpr int kCellMargin = 10;

  static QString SizeText(qint64 bytes) {
    static const char16_t* const units[] = {u"کیلوبایت", u"مگابایت", u"گیگابایت", u"ترابایت"};
    if (bytes < 1024) return QStringLiteral("%1 بایت").arg(bytes);
    double v = double(bytes);
    int u = -1;
    while (v >= 1024 && u < 3) v /= 1024, ++u;
    return QStringLiteral("%1 %2").arg(QString::number(v, 'f', v < 10 ? 1 : 0), QString::fromUtf16(units[u]));
  }

  static QString FileDialogsText(const QDateTime& when) {
    if (!when.isValid()) return QString();
    const QDate d = when.date();
    int y = d.year(), m = d.month(), day = d.day();
    if (!solar::GregorianToSolar(y, m, day)) return QString();
    return QStringLiteral("%1/%2/%3 %4")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(day, 2, 10, QLatin1Char('0'))
        .arg(when.time().toString(QStringLiteral("HH:mm")));
  }

 private:
  QPointer<QWidget> m_owner;
};

// The dialog's buttons show their words alone: no icon the desktop's style
// adds beside them (it crowds the word out of a narrow button), and no letter
// underlined apart from its word (drawn apart, it breaks the joined letters).
// Watched on the button box, as the dialog makes its buttons again when its
// mode changes and renames them as the choice changes.
class TPlainButtons : public QObject {
 public:
  explicit TPlainButtons(QDialogButtonBox* box) : QObject(box), m_box(box) {
    box->installEventFilter(this);
    tidy();
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == m_box && (e->type() == QEvent::LayoutRequest || e->type() == QEvent::ChildAdded ||
                       e->type() == QEvent::Show || e->type() == QEvent::Polish))
      tidy();
    return false;
  }

 private:
  void tidy() {
    for (QPushButton* b : m_box->findChildren<QPushButton*>()) {
      if (!b->icon().isNull()) b->setIcon(QIcon());
      const QString t = b->text();
      if (!t.contains(QLatin1Char('&'))) continue;
      // "&&" is an ampersand of the text; any other "&" only marks a letter
      QString plain;
      for (int i = 0; i < t.size(); ++i) {
        if (t.at(i) != QLatin1Char('&')) plain += t.at(i);
        else if (i + 1 < t.size() && t.at(i + 1) == QLatin1Char('&')) plain += t.at(++i);
      }
      b->setText(plain);
    }
  }
  QDialogButtonBox* m_box;
};

// Where a dialog opens: a folder or file given with its folder as given; none,
// or a file's bare name, in the user's own folder (never the folder the
// program happened to be started from).
QString openingPlace(const QString& given) {
  if (given.isEmpty()) return FileDialogs::userFolder();
  if (QFileInfo(given).isRelative()) return QDir(FileDialogs::userFolder()).filePath(given);
  return given;
}

QString chosen(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted) return QString();
  const QStringList files = dialog.selectedFiles();
  return files.isEmpty() ? QString() : files.first();
}

}  // namespace

namespace FileDialogs {

QString readableFilter(const QString& filter) {
  if (filter.isEmpty()) return filter;
  QStringList parts = filter.split(QStringLiteral(";;"));
  static const QRegularExpression patterns(QStringLiteral("\\s*\\(([^()]*)\\)\\s*$"));
  for (QString& p : parts) {
    p.remove(QChar(kLRM));
    const auto m = patterns.match(p);
    if (!m.hasMatch() || m.capturedStart() == 0) continue;
    p = p.left(m.capturedStart()) + QLatin1Char(' ') + QChar(kLRM) + QLatin1Char('(') + m.captured(1) + QLatin1Char(')');
  }
  return parts.join(QStringLiteral(";;"));
}

QAbstractProxyModel* makePersianModel(QWidget* owner) { return new TPersianFileModel(owner); }

QString startFolder(const QString& key) {
  const QSettings user(QStringLiteral("Tolvane"), QStringLiteral("Kelvaro"));
  const QString last = user.value(QStringLiteral("FileDialogs/") + key).toString();
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  return userFolder();
}

QString userFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

void rememberFolder(const QString& key, const QString& chosenFile) {
  if (chosenFile.isEmpty()) return;
  QSettings user(QStringLiteral("Tolvane"), QStringLiteral("Kelvaro"));
  user.setValue(QStringLiteral("FileDialogs/") + key, QFileInfo(chosenFile).absolutePath());
}

void prepare(QFileDialog& dialog, const QString& filter) {
  // Qt's own dialog everywhere: its texts are the ones we put in Persian
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setLayoutDirection(Qt::RightToLeft);
  dialog.setProxyModel(makePersianModel(&dialog));
  // the size, kind and date columns as wide as their texts, the name in what
  // is left: every column inside the list, none run past its edge
  if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = 1; c <= 3; ++c) tree->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  }
  if (!filter.isEmpty()) dialog.setNameFilter(readableFilter(filter));
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))) new TPlainButtons(buttons);
  // The labels without an underlined letter (drawn apart, it breaks the
  // word's joined letters) and tall and wide enough for their whole text.
  const struct {
    QFileDialog::DialogLabel which;
    const char* name;
    QString text;
  } labels[] = {
      {QFileDialog::LookIn, "lookInLabel", QStringLiteral("جستجو در:")},
      {QFileDialog::FileName, "fileNameLabel", QStringLiteral("نام پرونده:")},
      {QFileDialog::FileType, "fileTypeLabel", QStringLiteral("پرونده‌هایی از نوع:")},
  };
  for (const auto& l : labels) {
    dialog.setLabelText(l.which, l.text);
    if (auto* label = dialog.findChild<QLabel*>(QLatin1String(l.name))) {
      const QFontMetrics fm(label->font());
      label->setMinimumSize(fm.horizontalAdvance(l.text) + 6, fm.height() + 2);
    }
  }
}

QString openFile(QWidget* parent, const QString& caption, const QString& dir, const QString& filter) {
  QFileDialog dialog(parent, caption, openingPlace(dir));
  prepare(dialog, filter);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  return chosen(dialog);
}

QString saveFile(QWidget* parent, const QString& caption, const QString& preset, const QString& filter) {
  // a preset with a file name has that file chosen, as Qt's own does
  QFileDialog dialog(parent, caption, openingPlace(preset));
  prepare(dialog, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return chosen(dialog);
}

QString folder(QWidget* parent, const QString& caption, const QString& start) {
  QFileDialog dialog(parent, caption.isEmpty() ? QStringLiteral("انتخاب پوشه") : caption, openingPlace(start));
  prepare(dialog, QString());
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  return chosen(dialog);
}

}  // namespace FileDialogs
