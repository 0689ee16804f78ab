/*
 * Each call in KERNO_STORE_CALLS becomes one Forward: take a store from Lend, run the same call on
 * it, give it back.
 */
#include "gameserver/ForwardingStore.h"

namespace kerno {

template <class Call> auto ForwardingStore::Forward(Call&& call) {
    Store& store = Lend();
    // The destructor runs after the result is made, and also when the call throws, so GiveBack is
    // never skipped.
    struct Returned {
        ForwardingStore& owner;
        Store& store;
        ~Returned() { owner.GiveBack(store); }
    } returned{*this, store};
    return call(store);
}

#define KERNO_STORE_FORWARD(Result, Name, Params, Args)                                                      \
    Result ForwardingStore::Name Params {                                                                    \
        return Forward([&](Store& store) { return store.Name Args; });                                       \
    }
KERNO_STORE_CALLS(KERNO_STORE_FORWARD)
#undef KERNO_STORE_FORWARD

} // namespace kerno
