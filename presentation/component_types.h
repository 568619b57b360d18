#pragma once
// Registers the presentation components that templates and scene descriptions may name
// ("IndicatorWithMessage", "OmbRecycler", ...). Idempotent; loaders call it before loading.
namespace presentation {
void RegisterComponentTypes();
}
