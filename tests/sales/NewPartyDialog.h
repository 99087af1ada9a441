#pragma once
// A party made as a user makes one while entering an invoice: the invoice's
// new-party dialog, its name typed and confirmed.
#include <gtest/gtest.h>

#include "WidgetDriver.h"
#include "invoice/TFactors.h"
#include "invoice/TfrmNewMoshtaryInFactor.h"

namespace salestest {

inline void makePartyInTheDialog(TFactors& factor, const char* name) {
  bool shown = false;
  testsupport::WidgetDriver::whenShown<TfrmNewMoshtaryInFactor>(
      [name](TfrmNewMoshtaryInFactor* d) {
        d->edName->setText(QString::fromUtf8(name));
        d->btnOKClick();
      },
      &shown);
  factor.NewCustomer();
  EXPECT_TRUE(shown) << "the new party's dialog did not show";
}

}  // namespace salestest
