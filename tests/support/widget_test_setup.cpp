// SPDX-License-Identifier: MIT
// Linked into every widget test, and in force before the test's first line runs.
#include "scripted_answers.h"

#include <QtGlobal>

namespace {

void setUpWidgetTest()
{
    // A box no test answers fails the test rather than waiting on the offscreen screen for
    // a click that never comes.
    ui::setMessageResponder(failUnscriptedBox);
}

} // namespace

Q_CONSTRUCTOR_FUNCTION(setUpWidgetTest)
