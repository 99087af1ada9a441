#include "gui/MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

class BasicAnswerer : public IMessageAnswerer {
 public:
  bool alarm(const QString& text, TAlarmKind kind, bool cancelFocus) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
    QMessageBox box;
    box.setLayoutDirection(Qt::RightToLeft);
    box.setText(text);
    if (kind == QuestionMsg || kind == Question_Cancel) {
      box.setIcon(QMessageBox::Question);
      auto* yes = box.addButton(QStringLiteral("بلي"), QMessageBox::YesRole);
      auto* no = box.addButton(QStringLiteral("خير"), QMessageBox::NoRole);
      box.setEscapeButton(no);
      box.setDefaultButton(cancelFocus ? no : yes);
      box.exec();
      return box.clickedButton() == yes;
    }
    box.setIcon(kind == ErrorMsg ? QMessageBox::Critical
                : kind == WarrningMsg ? QMessageBox::Warning
                                      : QMessageBox::Information);
    auto* ok = box.addButton(QStringLiteral("تائيد"), QMessageBox::AcceptRole);
    box.exec();
    return box.clickedButton() == ok;
  }
  void plainMessage(const QString& text) override {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
      qWarning("%s", qPrintable(text));
      return;
    }
    QMessageBox box;
    box.setLayoutDirection(Qt::RightToLeft);
    box.setText(text);
    box.exec();
  }
};

IMessageAnswerer* g_installed = nullptr;
IMessageAnswerer* g_default = nullptr;

}  // namespace

namespace MessageService {

IMessageAnswerer& answerer() {
  if (g_installed) return *g_installed;
  if (g_default) return *g_default;
  static BasicAnswerer basic;
  return basic;
}

void setAnswerer(IMessageAnswerer* a) { g_installed = a; }
void setDefaultAnswerer(IMessageAnswerer* a) { g_default = a; }
void plain(const QString& text) { answerer().plainMessage(text); }

}  // namespace MessageService
