#pragma once

#include "gameserver/Store.h"

namespace kerno {

// A Store that hands every call on to another store: the one Lend gives, kept for the call's length
// and handed to GiveBack after it. A derived store overrides the calls it does differently.
class ForwardingStore : public Store {
public:
    KERNO_STORE_CALLS(KERNO_STORE_OVERRIDE)

protected:
    virtual Store& Lend() = 0;
    virtual void GiveBack(Store&) {}

private:
    template <class Call> auto Forward(Call&& call);
};

} // namespace kerno
