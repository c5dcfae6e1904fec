// Native dialogs: file choosers and message boxes, shown on the main thread for a caller
// on any thread, and closed with the window.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "shell/gtk/core.h"

namespace quorvane::shell {

using namespace gtk;

namespace gtk {

namespace {

// Gives an error text only for a path that exists and is not a folder. An empty, missing or
// unreadable path passes, and StartFileDialog then leaves the chooser at its own starting folder.
std::optional<std::string> checkDefaultDirectory(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  std::error_code ec;
  auto status = std::filesystem::status(directory, ec);
  if (!ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
    return "default directory is not a folder: " + directory;
  }
  return std::nullopt;
}

// Cuts at semicolons, trims blanks and drops empty items. "*.png; *.jpg" has its semicolon at 5,
// so the items come from 0 to 5 and from 6 to 12, giving "*.png" and "*.jpg"; then start is 13 and
// the loop ends.
std::vector<std::string> splitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    std::string item = patterns.substr(start, end - start);
    const auto first = item.find_first_not_of(" \t");
    const auto last = item.find_last_not_of(" \t");
    if (first != std::string::npos) out.push_back(item.substr(first, last - first + 1));
    start = end + 1;
  }
  return out;
}

}  // namespace

}  // namespace gtk

void GtkShell::Core::TrackDialog(GObject* object, gulong handler, bool native) {
  openDialogs.push_back({object, handler, native});
}

// Does nothing for an object that is not in the list, so a dialog is destroyed once even when its
// answer and the shutdown both lead here.
void GtkShell::Core::CloseDialog(GObject* object, bool disconnect) {
  for (auto it = openDialogs.begin(); it != openDialogs.end(); ++it) {
    if (it->object != object) continue;
    // Copied first, because erasing invalidates the iterator. The entry goes before the destroy
    // calls, so a nested call for the same object finds nothing.
    OpenDialog dialog = *it;
    openDialogs.erase(it);
    if (disconnect) g_signal_handler_disconnect(dialog.object, dialog.handler);
    // A native dialog is a plain object whose creation reference is ours, and destroying it does
    // not drop that reference. A message dialog is a toplevel widget that GTK owns, so destroying
    // it is enough.
    if (dialog.native) {
      gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog.object));
      g_object_unref(dialog.object);
    } else {
      gtk_widget_destroy(GTK_WIDGET(dialog.object));
    }
    return;
  }
}

// Returns as soon as the dialog is shown; the answer reaches the task later, from the response
// handler.
void GtkShell::Core::StartFileDialog(GtkFileChooserAction action, const DialogOptions& options,
                                     std::shared_ptr<Pending<DialogResult>> task) {
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(options.title.empty() ? nullptr : options.title.c_str(),
                                  GTK_WINDOW(window), action, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  gtk_file_chooser_set_show_hidden(chooser, options.showHiddenFiles);
  if (action != GTK_FILE_CHOOSER_ACTION_OPEN) {
    gtk_file_chooser_set_create_folders(chooser, options.canCreateDirectories);
  }
  // Tested again because a missing folder passes checkDefaultDirectory.
  if (!options.defaultDirectory.empty() &&
      g_file_test(options.defaultDirectory.c_str(), G_FILE_TEST_IS_DIR)) {
    gtk_file_chooser_set_current_folder(chooser, options.defaultDirectory.c_str());
  }
  if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!options.defaultFilename.empty()) {
      gtk_file_chooser_set_current_name(chooser, options.defaultFilename.c_str());
    }
  }
  for (const FileFilter& filter : options.filters) {
    GtkFileFilter* gtkFilter = gtk_file_filter_new();
    // A filter without a display name shows its raw pattern list, such as "*.png;*.jpg".
    const std::string& name = filter.displayName.empty() ? filter.pattern : filter.displayName;
    gtk_file_filter_set_name(gtkFilter, name.c_str());
    for (const std::string& pattern : splitPatterns(filter.pattern)) {
      gtk_file_filter_add_pattern(gtkFilter, pattern.c_str());
    }
    gtk_file_chooser_add_filter(chooser, gtkFilter);
  }
  // Belongs to the signal connection: the destroy notify below frees it when the handler goes
  // away, so the handler must not delete it.
  auto* context = new FileDialogContext{this, std::move(task)};
  gulong handler = g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkNativeDialog* d, gint response, gpointer data) {
        auto* ctx = static_cast<FileDialogContext*>(data);
        // An empty path means the user cancelled; it stays for any response other than accept.
        DialogResult result = std::string();
        if (response == GTK_RESPONSE_ACCEPT) {
          char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(d));
          if (path) {
            result = std::string(path);
          } else {
            result = utils::Fail("the chosen file is not a local file");
          }
          g_free(path);
        }
        // Copied out of the context, since closing the dialog can drop the handler and free the
        // context with it.
        auto task = ctx->task;
        Core* core = ctx->core;
        task->Complete(std::move(result));
        core->CloseDialog(G_OBJECT(d), false);
      }),
      context, [](gpointer data, GClosure*) { delete static_cast<FileDialogContext*>(data); },
      GConnectFlags(0));
  TrackDialog(G_OBJECT(dialog), handler, true);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// The folder check runs on the calling thread, so a bad folder fails without showing a dialog. The
// options are captured by value: if the window closes first, the caller returns with the fallback
// while the posted task may still be queued. That fallback is an empty path, the same as a cancel.
DialogResult GtkShell::Core::FileDialog(GtkFileChooserAction action, const DialogOptions& options) {
  if (auto error = checkDefaultDirectory(options.defaultDirectory)) return utils::Fail(*error);
  return CallOnMain<DialogResult>(
      [this, action, options](std::shared_ptr<Pending<DialogResult>> task) {
        StartFileDialog(action, options, std::move(task));
      },
      DialogResult(std::string()));
}

void GtkShell::Core::StartMessageDialog(const std::string& title, const std::string& message,
                                        std::shared_ptr<Pending<bool>> task) {
  // The message goes in as an argument to "%s", so a percent sign in it, as in "100% done", is
  // shown and not read as a format.
  GtkWidget* dialog =
      gtk_message_dialog_new(GTK_WINDOW(window), GTK_DIALOG_DESTROY_WITH_PARENT, GTK_MESSAGE_INFO,
                             GTK_BUTTONS_OK, "%s", message.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
  struct Context {
    Core* core;
    std::shared_ptr<Pending<bool>> task;
  };
  auto* context = new Context{this, std::move(task)};
  // The response code is ignored: OK and closing the box both complete the task, whose value only
  // releases the waiting caller.
  gulong handler = g_signal_connect_data(
      dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint, gpointer data) {
        auto* ctx = static_cast<Context*>(data);
        auto task = ctx->task;
        Core* core = ctx->core;
        task->Complete(true);
        core->CloseDialog(G_OBJECT(d), false);
      }),
      context, [](gpointer data, GClosure*) { delete static_cast<Context*>(data); },
      GConnectFlags(0));
  TrackDialog(G_OBJECT(dialog), handler, false);
  gtk_widget_show_all(dialog);
}

DialogResult GtkShell::OpenDirectoryDialog(const DialogOptions& options) {
  return core_->FileDialog(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, options);
}

DialogResult GtkShell::OpenFileDialog(const DialogOptions& options) {
  return core_->FileDialog(GTK_FILE_CHOOSER_ACTION_OPEN, options);
}

DialogResult GtkShell::SaveFileDialog(const DialogOptions& options) {
  return core_->FileDialog(GTK_FILE_CHOOSER_ACTION_SAVE, options);
}

// Blocks until the box is answered or the window closes. The result is dropped, so the caller
// cannot tell the two apart.
void GtkShell::MessageDialog(const std::string& title, const std::string& message) {
  Core& core = *core_;
  core.CallOnMain<bool>(
      [&core, title, message](std::shared_ptr<Pending<bool>> task) {
        core.StartMessageDialog(title, message, std::move(task));
      },
      false);
}

}  // namespace quorvane::shell
