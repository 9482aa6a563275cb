/*
 * Looks the module up afresh on every call, so a missing engine and a missing module raise the
 * same error.
 */
#include "sdk/mediation/mediation_sdk.h"

namespace sdk {

MediationModule& MediationSdk::module() {
    engine::Engine* engine = engine::Engine::currentOrNull();
    MediationModule* found = engine ? engine->findModule<MediationModule>() : nullptr;
    if (!found) throw MediationCallError("The mediation SDK is not available");
    return *found;
}

}  // namespace sdk
