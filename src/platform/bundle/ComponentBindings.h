#pragma once

namespace lua {
class Binder;
}

namespace bundle {

// Lets scripts make from code what templates make: `go:AddComponent(type [, fields])` adds a
// component of a template type with its fields from a table (the same fields, forms and checks as
// a template's), `go:RemoveComponent(type | component)` takes one away, and
// `GameObject.NewWithTransform(name, type [, fields])` makes an object whose transform is of a
// template transform type (a UI rectangle). Adds to the GameObject class bound by the runtime.
class ComponentBindings {
public:
    static void Register(lua::Binder& binder);
};

} // namespace bundle
