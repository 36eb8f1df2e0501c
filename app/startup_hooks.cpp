/*
 * The shipped hooks: both bodies are empty, so start-up runs unobserved.
 */
#include "app/startup_hooks.h"

namespace StartupHooks {

void OnEntry() {}
void OnFirstShow(HWND) {}

}  // namespace StartupHooks
