#include "forms/UnsavedChanges.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

#include "gui/MessageService.h"

UnsavedChanges::UnsavedChanges(QWidget* area) : m_area(area) {}

namespace {
// The rows of a small grid typed into (amounts of a contract, the lines of a
// document); a long list is something to choose from, not typed data. The
// rows in any order: sorting a grid by a click on its title types nothing.
QString cells(const QAbstractItemView* view) {
  const QAbstractItemModel* m = view->model();
  if (!m || m->rowCount() > 500) return QStringLiteral("v");
  QStringList rows;
  for (int r = 0; r < m->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < m->columnCount(); ++c) row << m->index(r, c).data(Qt::EditRole).toString();
    rows << row.join(QChar(0x1F));
  }
  rows.sort();
  return QStringLiteral("v") + rows.join(QChar(0x1E));
}
}  // namespace

QStringList UnsavedChanges::picture() const {
  QStringList values;
  if (!m_area) return values;
  // children come in the order they were made, so two pictures line up
  for (QWidget* w : m_area->findChildren<QWidget*>()) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) values << QStringLiteral("e") + e->text();
    else if (auto* c = qobject_cast<QComboBox*>(w))
      values << QStringLiteral("c%1:").arg(c->currentIndex()) + c->currentText();
    else if (auto* b = qobject_cast<QAbstractButton*>(w); b && b->isCheckable())
      values << QStringLiteral("b%1").arg(b->isChecked());
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) values << QStringLiteral("p") + p->toPlainText();
    else if (auto* t = qobject_cast<QTextEdit*>(w)) values << QStringLiteral("t") + t->toPlainText();
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) values << QStringLiteral("s") + s->text();
    else if (auto* v = qobject_cast<QAbstractItemView*>(w)) values << cells(v);
  }
  return values;
}

void UnsavedChanges::MarkClean() { m_clean = picture(); }

bool UnsavedChanges::IsDirty() const { return picture() != m_clean; }

bool UnsavedChanges::ConfirmDrop() const { return !IsDirty() || AskDrop(); }

QString UnsavedChanges::DefaultQuestion() {
  return QStringLiteral("اطلاعات وارد شده ذخیره نشده است. از آن صرف نظر می کنید ؟");
}

bool UnsavedChanges::AskDrop(const QString& question) {
  // the focus starts on "No": a hurried Enter keeps what was typed
  return MessageService::askDestructive(question);
}
