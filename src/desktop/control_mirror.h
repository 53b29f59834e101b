#pragma once

#include <QWidget>

#include "forms/control.h"

namespace zemorix::desktop {

// Shows one property of `control` on its widget, as the adapter of its kind shows it. Qt's
// signals are blocked meanwhile: what the model sets never comes back as a user action.
void MirrorProperty(forms::Control& control, QWidget& widget, forms::Property property);
// Shows every property, for a widget just made.
void MirrorAllProperties(forms::Control& control, QWidget& widget);

}  // namespace zemorix::desktop
