/*
 * Builds a small directory tree in the system temp directory, makes part of it a World's resource
 * root, and checks that names reaching past that root load nothing.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"

namespace {

TEST(Resources, NamesResolveOnlyInsideTheRoot) {
  // The process id keeps test runs going on at the same time out of each other's tree.
  const auto base = std::filesystem::temp_directory_path() / ("resources_test_" + std::to_string(::getpid()));
  std::filesystem::remove_all(base);
  const auto root = base / "Resources";
  std::filesystem::create_directories(root / "sub");
  std::ofstream(base / "secret.txt") << "outside";
  std::ofstream(root / "sub" / "inside.json") << "{}";
  // Both entries are links inside the root, so only where they lead can tell them apart.
  std::filesystem::create_symlink(base / "secret.txt", root / "link.txt");
  std::filesystem::create_symlink(root / "sub" / "inside.json", root / "alias.json");
  engine::World::Options o;
  o.resourcesRoot = root;
  engine::World world(o);

  EXPECT_TRUE(engine::Resources::Load("sub/inside"));
  EXPECT_TRUE(engine::Resources::Load("alias")) << "a link that stays inside is fine";
  for (const char* name : {"../secret", "../secret.txt", "link", "link.txt", "/etc/hostname", "sub\\inside", ""})
    EXPECT_FALSE(engine::Resources::Load(name)) << name;
  for (auto& a : engine::Resources::LoadAll("")) EXPECT_NE(a.bytes, "outside") << a.path;
  std::filesystem::remove_all(base);
}

}  // namespace
