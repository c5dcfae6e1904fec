// Entry point of the window shell when it is loaded as a module at run time. Keeping
// GTK and WebKit out of the executable's own dependencies lets the launcher modes (-s)
// start in milliseconds instead of paying for loading the web engine.
#include "shell/gtk/gtk_shell.h"

extern "C" __attribute__((visibility("default"))) quorvane::shell::Shell* quorvane_new_gtk_shell(
    const quorvane::shell::AssetLookup* assets, const quorvane::shell::Environment* env) {
  return quorvane::shell::NewGtkShell(*assets, *env).release();
}
