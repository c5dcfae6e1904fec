// The page-side contract (ui/src/bridge/contract.ts) is generated from the description
// of every bound method; this test fails when the committed copy differs, so a changed
// signature cannot reach the pages unnoticed. QUORVANE_WRITE_CONTRACT=1 rewrites it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/services.h"
#include "bridge/registry.h"
#include "support/fake_shell.h"

namespace quorvane {
namespace {

std::string programContract() {
  config::Manager manager;
  app::Services services(manager);
  testing::FakeShell shell;
  bridge::Registry registry;
  app::BindServices(registry, services);
  shell::BindRuntime(registry, shell);
  return bridge::ContractModule(registry.Describe());
}

TEST(BridgeContract, ModuleMatches) {
  const std::string path = QUORVANE_SOURCE_DIR "/ui/src/bridge/contract.ts";
  const std::string expected = programContract();
  const char* write = std::getenv("QUORVANE_WRITE_CONTRACT");
  if (write && std::string(write) == "1") {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << expected;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), expected)
      << path << " differs from the bound methods; after checking the page wrappers, run\n"
      << "  QUORVANE_WRITE_CONTRACT=1 ctest --test-dir build -R BridgeContract";
}

}  // namespace
}  // namespace quorvane
