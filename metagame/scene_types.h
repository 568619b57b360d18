#pragma once
// The component types that the game's scene descriptions ("Loading", "play") name, registered
// with the engine's scene descriptions (process-wide, once).
namespace metagame {
void RegisterSceneTypes();
}
