#pragma once

// Native delegates name weak object pointers only inside templates, so Core builds without the object model;
// CoreUObject gives the definition.
template <class T>
struct TWeakObjectPtr;
