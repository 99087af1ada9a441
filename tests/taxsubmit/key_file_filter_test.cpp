// The key file dialog of the tax settings: its filters name their kind, so the
// patterns read left to right inside the right-to-left dialog.
#include <QFileDialog>

#include <gtest/gtest.h>

#include "TfrmMovadianSetting.h"
#include "WidgetDriver.h"

namespace {

TEST(KeyFileDialog, FiltersNameTheirKindAndKeepThePatternsInOrder) {
  const QString lrm = QStringLiteral("\u200E");
  QStringList filters;
  bool shown = false;
  testsupport::WidgetDriver::whenShown<QFileDialog>([&](QFileDialog* d) {
    filters = d->nameFilters();
    d->reject();
  }, &shown);
  EXPECT_EQ(TfrmMovadianSetting::PickTextFile(nullptr), QString());
  ASSERT_TRUE(shown);
  // a bare list of patterns would be drawn from the right, its first "*." last
  EXPECT_EQ(filters, (QStringList{QStringLiteral("فایل کلید ") + lrm + "(*.txt *.key *.pem *.csr)",
                                  QStringLiteral("همه فایل ها ") + lrm + "(*)"}));
}

}  // namespace
