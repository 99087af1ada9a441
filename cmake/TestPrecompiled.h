// The test programs' shared headers, compiled once per test program.
#pragma once
#include "QtPrecompiled.h"

#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
