// Drives the real window with a small page served from memory: the page calls bound
// methods through the message handler, listens for an event, reports what it saw, and
// tries to leave the bundle.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "bridge/endpoint.h"
#include "bridge/registry.h"
#include "shell/gtk/gtk_shell.h"

namespace quorvane::shell {
namespace {

using bridge::Json;

constexpr std::string_view kIndex = R"(<!doctype html>
<html><head><meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'self'">
<script type="module" crossorigin src="app.js"></script></head><body>test page</body></html>)";

constexpr std::string_view kScript = R"JS(
const handlers = {};
let nextId = 1;
// Events: one request at a time, each answered with the events queued since the last.
(async function poll() {
  for (;;) {
    const events = await (await fetch('/_bridge/events')).json();
    for (const { name, args } of events) for (const h of handlers[name] || []) h(...args);
  }
})();
async function call(pkg, type, method, ...args) {
  const id = nextId++;
  const response = await fetch('/_bridge/call', { method: 'POST', body: JSON.stringify({ id, pkg, type, method, args }) });
  const r = await response.json();
  if ('error' in r) throw new Error(r.error);
  return r.result;
}
function on(name, handler) { (handlers[name] ||= []).push(handler); }
async function errorOf(promise) {
  try { await promise; return null; } catch (e) { return e.message; }
}

(async () => {
  const report = {};
  report.echo = await call('test', 'Echo', 'Back', 'h\u00e9llo \u2028\u2029 "</script>');
  // A long call still running when the window closes.
  call('test', 'Slow', 'Wait').catch(() => {});
  const pinged = new Promise((resolve) => on('ping', (...args) => resolve(args)));
  report.ready = await call('runtime', 'Events', 'Ready');
  report.ping = await pinged;
  report.readyAgain = await call('runtime', 'Events', 'Ready');
  report.unknown = await errorOf(call('test', 'Nope', 'Nothing'));
  report.wrongArgs = await errorOf(call('test', 'Echo', 'Back', 5));
  // Messages that cannot be answered must not stop the bridge; each still gets a reply.
  const post = async (body) => (await fetch('/_bridge/call', { method: 'POST', body })).json();
  report.garbage = await post('{not json');
  await post(JSON.stringify({ pkg: 'test', type: 'Echo', method: 'Back', args: ['x'] }));
  await post('42');
  report.textId = (await post(JSON.stringify({ id: 't', pkg: 'test', type: 'Echo', method: 'Back', args: ['x'] }))).error;
  report.afterGarbage = await call('test', 'Echo', 'Back', 'still here');
  report.worker = await new Promise((resolve) => {
    const worker = new Worker('worker.js', { type: 'module' });
    worker.onmessage = (e) => resolve(e.data);
    worker.onerror = (e) => resolve('error: ' + e.message);
  });
  report.secure = window.isSecureContext;
  report.missingStatus = (await fetch('missing.js')).status;
  report.scriptType = (await fetch('app.js')).headers.get('content-type');
  on('check', () => call('test', 'Report', 'Location', location.href));
  const outside = await call('test', 'Outside', 'Url');
  await call('test', 'Report', 'Results', report);
  location.href = outside;
})().catch((e) => call('test', 'Report', 'Results', { failure: String(e) }));
)JS";

// A module worker that imports another module, as the code editor's workers do.
constexpr std::string_view kWorker = "import { word } from './assets/word.js'; postMessage(word);";
constexpr std::string_view kWord = "export const word = 'from a module worker';";

std::optional<Asset> testAssets(std::string_view path) {
  if (path == "index.html") return Asset{kIndex, "text/html"};
  if (path == "app.js") return Asset{kScript, "text/javascript"};
  if (path == "worker.js") return Asset{kWorker, "text/javascript"};
  if (path == "assets/word.js") return Asset{kWord, "text/javascript"};
  return std::nullopt;
}

bool haveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

WindowOptions testWindow() {
  WindowOptions options;
  options.title = "quorvane test";
  options.width = options.minWidth = 800;
  options.height = options.minHeight = 500;
  options.frameless = true;
  options.background = {0, 0, 0, 1};
  return options;
}

// What the page and the hooks reported, filled from several threads.
struct Observed {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> order;
  std::optional<Json> results;
  std::optional<std::string> location;
  std::vector<std::string> opened;

  void Note(const std::string& what) {
    std::lock_guard lock(mutex);
    order.push_back(what);
    changed.notify_all();
  }
  template <typename Pred>
  bool WaitFor(Pred pred) {
    std::unique_lock lock(mutex);
    // A generous bound so that a broken page fails the test instead of hanging it.
    return changed.wait_for(lock, std::chrono::seconds(120), pred);
  }
};

std::string titleOf(GtkWindow* window) {
  const char* title = gtk_window_get_title(window);
  return title ? title : "";
}

// Waits until a visible top-level window of the given type is on screen and `act`, run on
// it in the GTK main loop, says it is done. Returns false when that did not happen.
bool onWindow(GType type, std::function<bool(GtkWindow*)> act) {
  // Shared with the main loop's poll, which outlives this wait if it times out.
  struct Shown {
    std::mutex m;
    std::condition_variable cv;
    bool shown = false;
    std::function<bool(GtkWindow*)> act;
  };
  auto state = std::make_shared<Shown>();
  state->act = std::move(act);
  auto* poll = new std::function<bool()>([state, type] {
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* node = windows; node; node = node->next) {
      if (G_TYPE_CHECK_INSTANCE_TYPE(node->data, type) &&
          gtk_widget_get_visible(GTK_WIDGET(node->data))) {
        found = GTK_WINDOW(node->data);
      }
    }
    g_list_free(windows);
    if (!found || !state->act(found)) return true;
    std::lock_guard lock(state->m);
    state->shown = true;
    state->cv.notify_all();
    return false;
  });
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, 20,
      [](gpointer data) -> gboolean {
        return (*static_cast<std::function<bool()>*>(data))() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      poll, [](gpointer data) { delete static_cast<std::function<bool()>*>(data); });
  std::unique_lock lock(state->m);
  return state->cv.wait_for(lock, std::chrono::seconds(60), [&] { return state->shown; });
}

TEST(GtkShell, PageTalksToTheBackEndAndStaysInTheBundle) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  Observed seen;
  // A web page the window must never load: any request reaching it is a failure.
  httplib::Server outside;
  std::atomic<int> outsideHits{0};
  outside.Get("/.*", [&](const httplib::Request&, httplib::Response& res) {
    ++outsideHits;
    res.set_content("<p>outside</p>", "text/html");
  });
  const int port = outside.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread server([&] { outside.listen_after_bind(); });
  const std::string outsideUrl = "http://127.0.0.1:" + std::to_string(port) + "/";

  GtkShell shell(testAssets, Environment{"production", "linux", "amd64"});
  shell.SetUrlOpener([&](const std::string& url) {
    {
      std::lock_guard lock(seen.mutex);
      seen.opened.push_back(url);
    }
    // The page asked to leave; it must still be there to answer this.
    shell.Emit("check", Json::array());
  });

  bridge::Registry registry;
  registry.Bind("test", "Echo", "Back", [](std::string text) { return text; });
  registry.Bind("test", "Outside", "Url", [&] { return outsideUrl; });
  registry.Bind("test", "Report", "Results", [&](Json report) {
    std::lock_guard lock(seen.mutex);
    seen.results = report;
    seen.changed.notify_all();
  });
  registry.Bind("test", "Report", "Location", [&](std::string location) {
    std::lock_guard lock(seen.mutex);
    seen.location = location;
    seen.changed.notify_all();
  });
  // Runs for ten seconds unless cancelled; Slow's state outlives the endpoint's close.
  struct Slow {
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false, cancelled = false, finished = false;
  } slow;
  registry.Bind("test", "Slow", "Wait", [&] {
    std::unique_lock lock(slow.mutex);
    slow.running = true;
    slow.changed.notify_all();
    slow.changed.wait_for(lock, std::chrono::seconds(10), [&] { return slow.cancelled; });
    slow.finished = true;
    return slow.cancelled;
  });
  bridge::Endpoint endpoint(registry);

  Hooks hooks;
  bool startUpGotShell = false;
  hooks.startUp = [&](Shell& s) {
    startUpGotShell = &s == &shell;
    seen.Note("startUp");
  };
  hooks.onDomReady = [&](Shell& s) {
    seen.Note("domReady");
    s.Emit("ping",
           Json::array({"after ready", "\u2028 </script> \"", std::string("bad \xff byte")}));
  };
  hooks.onShutdown = [&](Shell&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    seen.Note("shutdown");
  };

  std::optional<DialogResult> saved, leftOpen;
  std::pair<bool, bool> windowLooks{true, false};  // decorated, resizable
  std::string messageShown;
  std::promise<void> messageAnswered;
  bool messageReturned = false;
  std::promise<DialogResult> savePromise;
  std::thread dialogCaller, openCaller, messageCaller;
  const std::string folder = testing::TempDir();
  std::thread driver([&] {
    const bool located = seen.WaitFor([&] { return seen.location.has_value(); });
    if (located) {
      DialogOptions notAFolder;
      notAFolder.defaultDirectory = folder + "quorvane-shell-" + std::to_string(getpid());
      std::ofstream(notAFolder.defaultDirectory) << "x";
      EXPECT_EQ(shell.OpenFileDialog(notAFolder).error(),
                "default directory is not a folder: " + notAFolder.defaultDirectory);
      std::filesystem::remove(notAFolder.defaultDirectory);
      // Only web and mail addresses leave for the browser.
      for (const char* url :
           {"file:///etc/passwd", "javascript:alert(1)", "HTTPS://quorvane.app/"}) {
        shell.OpenUrl(url);
      }
      // Window operations without a window manager change little, but must be harmless.
      shell.SetAlwaysOnTop(true);
      shell.SetAlwaysOnTop(false);
      shell.ToggleMaximise();
      shell.ToggleMaximise();
      shell.Minimise();
      shell.Show();
      shell.StartDrag();  // no button held: nothing to drag
      EXPECT_TRUE(shell.ClipboardSetText("clip \u00e9"));
      EXPECT_EQ(shell.ClipboardGetText(), "clip \u00e9");

      // The window as the options asked for it.
      EXPECT_TRUE(onWindow(GTK_TYPE_WINDOW, [&](GtkWindow* window) {
        if (GTK_IS_DIALOG(window) || titleOf(window) != "quorvane test") return false;
        windowLooks = {gtk_window_get_decorated(window) != FALSE,
                       gtk_window_get_resizable(window) != FALSE};
        return true;
      }));

      // A message box blocks its caller until it is answered.
      auto messageDone = messageAnswered.get_future();
      messageCaller = std::thread([&] {
        shell.MessageDialog("About", "Version 1.2.3");
        messageAnswered.set_value();
      });
      EXPECT_TRUE(onWindow(GTK_TYPE_MESSAGE_DIALOG, [&](GtkWindow* dialog) {
        gchar* text = nullptr;
        g_object_get(dialog, "text", &text, nullptr);
        messageShown = titleOf(dialog) + "|" + (text ? text : "");
        g_free(text);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        return true;
      }));
      messageReturned = messageDone.wait_for(std::chrono::seconds(60)) == std::future_status::ready;

      // A save dialog accepted as it opens: the default folder and name make the path.
      auto saveFuture = savePromise.get_future();
      dialogCaller = std::thread([&] {
        DialogOptions options;
        options.title = "Save";
        options.defaultDirectory = folder;
        options.defaultFilename = "quorvane-saved.txt";
        options.filters = {{"Text", "*.txt; *.md"}};
        savePromise.set_value(shell.SaveFileDialog(options));
      });
      EXPECT_TRUE(onWindow(GTK_TYPE_FILE_CHOOSER_DIALOG, [](GtkWindow* dialog) {
        // The chooser refuses to accept before it has loaded its folder.
        char* current = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog));
        if (!current) return false;
        g_free(current);
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
        return true;
      }));
      // Should the answer never come, quitting below releases the caller.
      if (saveFuture.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
        saved = saveFuture.get();
      }

      // A dialog left open when the application quits must not leave its caller waiting.
      openCaller = std::thread([&] { leftOpen = shell.OpenDirectoryDialog({}); });
      EXPECT_TRUE(onWindow(GTK_TYPE_FILE_CHOOSER_DIALOG, [](GtkWindow* dialog) {
        return gtk_file_chooser_get_action(GTK_FILE_CHOOSER(dialog)) ==
               GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
      }));
    }
    {
      std::unique_lock lock(slow.mutex);
      EXPECT_TRUE(
          slow.changed.wait_for(lock, std::chrono::seconds(60), [&] { return slow.running; }));
    }
    shell.Quit();
  });

  const std::string error = shell.Run(testWindow(), hooks, endpoint);
  // Quitting during the long call: closing the bridge cancels it through its service
  // and returns only once it has ended, so nothing it uses is destroyed under it.
  endpoint.Close([&] {
    std::lock_guard lock(slow.mutex);
    slow.cancelled = true;
    slow.changed.notify_all();
  });
  EXPECT_TRUE(slow.finished);
  EXPECT_EQ(endpoint.InFlight(), 0u);
  driver.join();
  if (dialogCaller.joinable()) dialogCaller.join();
  if (openCaller.joinable()) openCaller.join();
  if (messageCaller.joinable()) messageCaller.join();
  outside.stop();
  server.join();

  EXPECT_EQ(error, "");
  EXPECT_TRUE(startUpGotShell);
  ASSERT_TRUE(seen.results.has_value()) << "the page never reported";
  const Json& r = *seen.results;
  EXPECT_FALSE(r.contains("failure")) << r.dump();
  EXPECT_EQ(r["echo"], "h\u00e9llo \u2028\u2029 \"</script>");
  EXPECT_EQ(r["ready"], nullptr);
  EXPECT_EQ(r["readyAgain"], nullptr);
  EXPECT_EQ(r["ping"],
            Json::array({"after ready", "\u2028 </script> \"", "bad \xef\xbf\xbd byte"}));
  EXPECT_EQ(r["unknown"], "unknown method test.Nope.Nothing");
  EXPECT_EQ(r["wrongArgs"], "test.Echo.Back: argument 1 has the wrong type");
  EXPECT_EQ(r["textId"], "call member \"id\" must be a number");
  EXPECT_TRUE(r["garbage"]["error"].is_string()) << r["garbage"];
  EXPECT_EQ(r["afterGarbage"], "still here");
  EXPECT_EQ(r["worker"], "from a module worker");
  EXPECT_EQ(r["secure"], true);  // crypto.subtle and the like need a secure context
  EXPECT_EQ(r["missingStatus"], 404);
  EXPECT_EQ(r["scriptType"], "text/javascript");

  EXPECT_EQ(seen.opened, (std::vector<std::string>{outsideUrl, "HTTPS://quorvane.app/"}));
  EXPECT_EQ(outsideHits, 0);
  EXPECT_EQ(seen.location, "quorvane://app/");
  EXPECT_EQ(windowLooks, std::make_pair(false, true));  // frameless, resizable
  EXPECT_EQ(messageShown, "About|Version 1.2.3");
  EXPECT_TRUE(messageReturned) << "the message box did not return once answered";
  ASSERT_TRUE(saved.has_value());
  ASSERT_TRUE(*saved) << saved->error();
  EXPECT_EQ(std::filesystem::path(**saved), std::filesystem::path(folder) / "quorvane-saved.txt");
  ASSERT_TRUE(leftOpen.has_value());
  ASSERT_TRUE(*leftOpen) << leftOpen->error();
  EXPECT_EQ(**leftOpen, "");
  // The start-up hook first, the document-ready hook once for the load, and the shutdown
  // hook finished before Run returned.
  EXPECT_EQ(seen.order, (std::vector<std::string>{"startUp", "domReady", "shutdown"}));

  EXPECT_EQ(shell.Run(testWindow(), hooks, endpoint), "the window has already run");
}

TEST(GtkShell, QuitDuringStartUpStillRunsTheShutdownHook) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  GtkShell shell(testAssets, Environment{"dev", "linux", "amd64"});
  bridge::Registry registry;
  bridge::Endpoint endpoint(registry);
  std::vector<std::string> order;
  Hooks hooks;
  hooks.startUp = [&](Shell& s) {
    order.push_back("startUp");
    s.Quit();
  };
  hooks.onDomReady = [&](Shell&) { order.push_back("domReady"); };
  hooks.onShutdown = [&](Shell& s) {
    order.push_back("shutdown");
    // Window operations are refused quietly once the application quits.
    EXPECT_EQ(s.ClipboardGetText(), "");
    EXPECT_EQ(s.OpenDirectoryDialog({}).value_or("error"), "");
  };
  EXPECT_EQ(shell.Run(testWindow(), hooks, endpoint), "");
  EXPECT_EQ(order, (std::vector<std::string>{"startUp", "shutdown"}));
}

// A page with one text area, reporting what each paste brought: the text and the types the
// paste event offered the page (a code editor takes the text only when the types list
// "text/plain") and what the text area holds after it.
constexpr std::string_view kPasteIndex = R"(<!doctype html>
<html><head><meta charset="utf-8"><script type="module" src="paste.js"></script></head>
<body style="margin:0"><textarea style="position:fixed;left:0;top:0;width:100%;height:100%"></textarea></body></html>)";

constexpr std::string_view kPasteScript = R"JS(
const call = (method, ...args) =>
  fetch('/_bridge/call', { method: 'POST', body: JSON.stringify({ id: 1, pkg: 'test', type: 'Paste', method, args }) })
const area = document.querySelector('textarea')
area.addEventListener('paste', (e) => {
  const offered = e.clipboardData.getData('text/plain')
  const types = [...e.clipboardData.types]
  // The text area takes the text after this listener.
  setTimeout(() => {
    call('Seen', { offered: offered.length, types, area: area.value.length, head: offered.slice(0, 24) })
    area.value = ''
  })
})
// F2 reads the clipboard through the web's clipboard API, as an editor's Paste menu item does.
area.addEventListener('keydown', async (e) => {
  if (e.key !== 'F2') return
  e.preventDefault()
  try {
    call('Read', { text: await navigator.clipboard.readText() })
  } catch (error) {
    call('Read', { error: String(error) })
  }
})
call('Ready')
)JS";

std::optional<Asset> pasteAssets(std::string_view path) {
  if (path == "index.html") return Asset{kPasteIndex, "text/html"};
  if (path == "paste.js") return Asset{kPasteScript, "text/javascript"};
  return std::nullopt;
}

int run(const std::string& command) { return std::system(command.c_str()); }

// Ctrl+V in the window pastes what another program copied, also from programs that offer
// text only under the X11 types (xclip offers UTF8_STRING alone): WebKit alone gives the
// page nothing then. A text of megabytes crosses the X server in pieces.
TEST(GtkShell, PasteKeyBringsTextFromProgramsWithoutAPlainTextType) {
  if (!haveDisplay()) GTEST_SKIP() << "no display";
  for (const char* tool : {"xclip", "xdotool"}) {
    gchar* found = g_find_program_in_path(tool);
    if (!found) GTEST_SKIP() << tool << " is not installed";
    g_free(found);
  }
  std::string text;
  std::size_t characters = 0;
  for (int i = 0; text.size() < 2'000'000; ++i) {
    const std::string line = "line " + std::to_string(i) + " caf\u00e9\n";
    text += line;
    characters += line.size() - 1;  // é is two bytes, one character
  }
  const std::string file =
      testing::TempDir() + "quorvane-paste-" + std::to_string(getpid()) + ".txt";
  std::ofstream(file, std::ios::binary) << text;

  Observed seen;
  std::vector<Json> pastes;
  bool ready = false;
  bridge::Registry registry;
  registry.Bind("test", "Paste", "Ready", [&] {
    std::lock_guard lock(seen.mutex);
    ready = true;
    seen.changed.notify_all();
  });
  registry.Bind("test", "Paste", "Seen", [&](Json paste) {
    std::lock_guard lock(seen.mutex);
    pastes.push_back(std::move(paste));
    seen.changed.notify_all();
  });
  std::optional<Json> read;
  registry.Bind("test", "Paste", "Read", [&](Json result) {
    std::lock_guard lock(seen.mutex);
    read = std::move(result);
    seen.changed.notify_all();
  });
  bridge::Endpoint endpoint(registry);
  GtkShell shell(pasteAssets, Environment{"production", "linux", "amd64"});
  WindowOptions options = testWindow();
  options.title = "quorvane paste test";

  std::string afterwards;
  std::thread driver([&] {
    const auto pressPaste = [] {
      // Real input (XTEST): the pointer over the text area, a click into it, then the key.
      run("xdotool search --onlyvisible --name '^quorvane paste test$' mousemove --window %1 200 "
          "200");
      run("xdotool click 1 sleep 0.3 key ctrl+v");
    };
    GPid xclip = 0;
    const char* argv[] = {"xclip",  "-selection", "clipboard", "-i",
                          "-quiet", file.c_str(), nullptr};
    if (seen.WaitFor([&] { return ready; }) &&
        g_spawn_async(
            nullptr, const_cast<gchar**>(argv), nullptr,
            static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                     G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
            nullptr, nullptr, &xclip, nullptr)) {
      for (int i = 0; i < 100 && run("xclip -selection clipboard -t TARGETS -o >/dev/null 2>&1");
           ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      pressPaste();
      seen.WaitFor([&] { return !pastes.empty(); });
      // The clipboard still holds the same text.
      afterwards = shell.ClipboardGetText();
      kill(xclip, SIGTERM);
      waitpid(xclip, nullptr, 0);
      g_spawn_close_pid(xclip);
      // A text copied in the program itself pastes as before.
      shell.ClipboardSetText("from the page \u00e9");
      pressPaste();
      seen.WaitFor([&] { return pastes.size() >= 2; });
      run("xdotool key F2");
      seen.WaitFor([&] { return read.has_value(); });
    }
    shell.Quit();
  });
  EXPECT_EQ(shell.Run(options, Hooks{}, endpoint), "");
  driver.join();
  endpoint.Close();
  std::filesystem::remove(file);

  ASSERT_EQ(pastes.size(), 2u) << "the page did not report both pastes";
  EXPECT_EQ(pastes[0]["offered"], characters) << pastes[0].dump().substr(0, 300);
  EXPECT_EQ(pastes[0]["area"], characters);
  // A code editor takes only a text the paste lists as plain text.
  const Json& types = pastes[0]["types"];
  EXPECT_TRUE(std::find(types.begin(), types.end(), "text/plain") != types.end()) << types.dump();
  EXPECT_TRUE(afterwards == text) << "the clipboard holds " << afterwards.size() << " bytes";
  EXPECT_EQ(pastes[1]["head"], "from the page \u00e9");
  EXPECT_EQ(pastes[1]["area"], 15);
  ASSERT_TRUE(read.has_value()) << "the page did not report its clipboard read";
  EXPECT_EQ(*read, Json({{"text", "from the page \u00e9"}}));
}

}  // namespace
}  // namespace quorvane::shell
