#pragma once
// Registers the consent module's component types for its templates (once per process).
namespace ZarnModule::OmbConsent {
void RegisterConsentTypes();
}
