#include "store/addressbook/AddressLists.h"

namespace ondrel {

AddressLists &addressLists()
{
    static AddressLists lists;
    return lists;
}

void resetAddressLists() { addressLists() = AddressLists(); }

} // namespace ondrel
