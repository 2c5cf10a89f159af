/*
 * Gives each protocol service a fallback that is its own base class, whose do-nothing virtuals
 * answer until a subsystem installs the real object. Each accessor returns service<T>(), and each
 * install function hands its pointer to installService<T>(); both therefore rely on these
 * specializations being visible here.
 */
#include "protocol/protocol_services.h"

#include "core/installed_service.h"

// The base class of each service does nothing: it is its own do-nothing form.
template <> struct ServiceFallback<LoginScreens> {
    using Type = LoginScreens;
};
template <> struct ServiceFallback<WorldEntrySteps> {
    using Type = WorldEntrySteps;
};
template <> struct ServiceFallback<ShardWorldState> {
    using Type = ShardWorldState;
};
template <> struct ServiceFallback<UnthrottledSpeech> {
    using Type = UnthrottledSpeech;
};
template <> struct ServiceFallback<MessengerLink> {
    using Type = MessengerLink;
};
template <> struct ServiceFallback<PropertyListRevisions> {
    using Type = PropertyListRevisions;
};
template <> struct ServiceFallback<IgrSessions> {
    using Type = IgrSessions;
};
template <> struct ServiceFallback<ClientShell> {
    using Type = ClientShell;
};

// The accessors and installers come in pairs, one pair for each service.
LoginScreens& loginScreens() { return service<LoginScreens>(); }
LoginScreens* installLoginScreens(LoginScreens* screens) { return installService<LoginScreens>(screens); }

WorldEntrySteps& worldEntrySteps() { return service<WorldEntrySteps>(); }
WorldEntrySteps* installWorldEntrySteps(WorldEntrySteps* steps) { return installService<WorldEntrySteps>(steps); }

ShardWorldState& shardWorldState() { return service<ShardWorldState>(); }
ShardWorldState* installShardWorldState(ShardWorldState* state) { return installService<ShardWorldState>(state); }

UnthrottledSpeech& unthrottledSpeech() { return service<UnthrottledSpeech>(); }
UnthrottledSpeech* installUnthrottledSpeech(UnthrottledSpeech* speech)
{
    return installService<UnthrottledSpeech>(speech);
}

// MessengerLink has only an accessor, so it is reached here but never installed through this file.
MessengerLink& messengerLink() { return service<MessengerLink>(); }

PropertyListRevisions& propertyListRevisions() { return service<PropertyListRevisions>(); }
PropertyListRevisions* installPropertyListRevisions(PropertyListRevisions* revisions)
{
    return installService<PropertyListRevisions>(revisions);
}

IgrSessions& igrSessions() { return service<IgrSessions>(); }
IgrSessions* installIgrSessions(IgrSessions* sessions) { return installService<IgrSessions>(sessions); }

ClientShell& clientShell() { return service<ClientShell>(); }
ClientShell* installClientShell(ClientShell* shell) { return installService<ClientShell>(shell); }
