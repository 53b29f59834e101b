#pragma once

#include <QWidget>

#include "forms/control.h"

namespace zemorix::desktop {

// Shows one property of `control` on its widget, as the widget of its kind shows it. Qt's
// signals are blocked meanwhile: what the model sets never comes back as a user action.
void MirrorProperty(forms::Control& control, QWidget& widget, forms::Property property);
// Shows every property, for a widget just made.
void MirrorAllProperties(forms::Control& control, QWidget& widget);
// Whether a list widget's rows were left out while its control was hidden: showing it builds
// them.
bool RowsLeftOut(const QWidget& widget);

}  // namespace zemorix::desktop
