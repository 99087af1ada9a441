#include "EditingKeys.h"

#include "db/QtPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace testsupport {

const QList<EditingKey>& EditingKeys() {
  static const QList<EditingKey> keys = {
      {"Ctrl+A", Qt::Key_A, Qt::ControlModifier},       {"Ctrl+C", Qt::Key_C, Qt::ControlModifier},
      {"Ctrl+X", Qt::Key_X, Qt::ControlModifier},       {"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
      {"Ctrl+Z", Qt::Key_Z, Qt::ControlModifier},       {"Delete", Qt::Key_Delete, Qt::NoModifier},
      {"Backspace", Qt::Key_Backspace, Qt::NoModifier}, {"Ctrl+Del", Qt::Key_Delete, Qt::ControlModifier},
      {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier},
  };
  return keys;
}

namespace {

// What a text box shows after the key, given the box as it was set up for it;
// the set-up leaves the clipboard holding `clip` unless the key copies.
struct Expected {
  QString text;
  QString selected;   // checked when not null
  QString clipboard;  // checked when not null
};

Expected setUp(QLineEdit* box, const EditingKey& k, const QString& sample, const QString& clip) {
  const QString name = QString::fromLatin1(k.name);
  box->setText(sample);  // also forgets what undo would bring back
  box->setCursorPosition(sample.size());
  QApplication::clipboard()->setText(clip);
  if (name == "Ctrl+A") return {sample, sample, {}};
  if (name == "Ctrl+C") {
    box->selectAll();
    return {sample, {}, sample};
  }
  if (name == "Ctrl+X") {
    box->selectAll();
    return {QString(), {}, sample};
  }
  if (name == "Ctrl+V" || name == "Shift+Insert") return {sample + clip, {}, clip};
  if (name == "Ctrl+Z") {
    box->insert(clip);
    return {sample, {}, {}};
  }
  if (name == "Backspace") return {sample.chopped(1), {}, {}};
  box->setCursorPosition(0);
  if (name == "Delete") return {sample.mid(1), {}, {}};
  // Ctrl+Del: up to the next word, as a line edit deletes it
  QLineEdit plain(sample);
  plain.setCursorPosition(0);
  plain.cursorWordForward(true);
  plain.del();
  return {plain.text(), {}, {}};
}

}  // namespace

void ExpectTextBoxKeepsEditingKeys(const TextBoxCase& c, const std::function<QString()>& windowState) {
  QLineEdit* box = c.box;
  ASSERT_NE(box, nullptr) << c.name.toStdString();
  const QString original = box->text();
  box->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), box) << c.name.toStdString() << " does not take the focus";
  for (const EditingKey& k : EditingKeys()) {
    const QString where = c.name + QStringLiteral(", ") + QString::fromLatin1(k.name);
    const Expected want = setUp(box, k, c.sample, c.clip);
    const QString before = windowState();
    QTest::keyClick(box, Qt::Key(k.key), Qt::KeyboardModifiers(k.modifiers));
    EXPECT_EQ(windowState(), before) << where.toStdString() << ": the window acted on the key";
    EXPECT_EQ(QApplication::focusWidget(), box) << where.toStdString() << ": the focus left the box";
    if (!c.checked.isEmpty() && !c.checked.contains(QString::fromLatin1(k.name))) continue;
    EXPECT_EQ(box->text(), want.text) << where.toStdString();
    if (!want.selected.isNull()) EXPECT_EQ(box->selectedText(), want.selected) << where.toStdString();
    if (!want.clipboard.isNull())
      EXPECT_EQ(QApplication::clipboard()->text(), want.clipboard) << where.toStdString();
  }
  // back as it was and unmodified: leaving the box later changes nothing
  box->setText(original);
}

}  // namespace testsupport
