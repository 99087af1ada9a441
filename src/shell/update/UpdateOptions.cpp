/*
 * Builds the self-update's options from the build's settings on first use and hands out that one
 * shared, changeable object.
 */
#include "update/UpdateOptions.h"

#include "update/UpdateBuildSettings.h"

TUpdateOptions TUpdateOptions::Defaults() {
  TUpdateOptions o;
  o.Host = UpdateBuildSettings::Host();
  o.PublicKeyDer = UpdateBuildSettings::PublicKeyDer();
  return o;
}

TUpdateOptions& UpdateOptions() {
  static TUpdateOptions options = TUpdateOptions::Defaults();
  return options;
}
