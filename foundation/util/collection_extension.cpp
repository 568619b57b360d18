/*
 * Supplies Shuffle's fallback generator, one per world, so draws in one world don't advance
 * another's sequence.
 */
#include "foundation/util/collection_extension.h"

#include "engine/core/world.h"

namespace {

struct CollectionRandom {
  engine::RandomGenerator generator;
};

}  // namespace

engine::RandomGenerator& CollectionExtension::RandomCache() {
  return engine::World::Current().Service<CollectionRandom>().generator;
}
