#pragma once

#include "common/PromptService.h"

class QWidget;

namespace tandrel {

// The prompt service's message boxes, input prompts and file dialogs as Qt
// dialogs, and the busy pointer as the application's override cursor.
// InstallWidgetServices hands both to the data layer; every program with
// windows calls it once its application object exists.
void InstallWidgetServices();

// The window that interactive dialogs are shown over (may be null).
void SetPromptParentWindow(QWidget* parent);

} // namespace tandrel
