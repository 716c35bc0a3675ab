#include "platform/lua/ApiAnnotations.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/lua/BoundApi.h"
#include "platform/lua/DelegateKind.h"
#include "platform/lua/Runtime.h"

namespace lua {

namespace {

using Kind = BoundMember::Kind;

bool identifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

// `table.name`, or `table["name"]` for a name that is no identifier.
std::string member(const std::string& table, const std::string& name, const char* dot = ".") {
    return identifier(name) ? table + dot + name : table + "[\"" + name + "\"]";
}

std::string params(TypeContext& c, const BoundForm& form) {
    std::string text;
    for (std::size_t i = 0; i < form.params.size(); ++i) {
        text += (i ? ", " : "") + std::string("a") + std::to_string(i + 1) + ": " + form.params[i](c);
    }
    return text;
}

std::string results(TypeContext& c, const BoundForm& form) {
    std::string text;
    for (std::size_t i = 0; i < form.results.size(); ++i) text += (i ? ", " : "") + form.results[i](c);
    return text;
}

// "fun(self: X, a1: T): R" for an extra form.
std::string overload(TypeContext& c, const BoundForm& form, const std::string& self) {
    std::string p = params(c, form);
    if (!self.empty()) p = "self: " + self + (p.empty() ? "" : ", " + p);
    const std::string r = results(c, form);
    return "fun(" + p + ")" + (r.empty() ? "" : ": " + r);
}

void function(std::ostream& out, TypeContext& c, const std::string& table, const BoundMember& m, bool method) {
    if (m.forms.empty()) return;
    const BoundForm& first = m.forms.front();
    for (std::size_t i = 0; i < first.params.size(); ++i)
        out << "---@param a" << i + 1 << " " << first.params[i](c) << "\n";
    for (const TypeNamer r : first.results) out << "---@return " << r(c) << "\n";
    for (std::size_t i = 1; i < m.forms.size(); ++i)
        out << "---@overload " << overload(c, m.forms[i], method ? table : "") << "\n";
    std::string names;
    for (std::size_t i = 0; i < first.params.size(); ++i)
        names += (i ? ", " : "") + std::string("a") + std::to_string(i + 1);
    if (identifier(m.name)) {
        out << "function " << table << (method ? ":" : ".") << m.name << "(" << names << ") end\n\n";
    } else {
        out << member(table, m.name) << " = function("
            << (method ? std::string("self") + (names.empty() ? "" : ", ") : "") << names << ") end\n\n";
    }
}

// A callback kind's class: called with a function (and a table it gets first) it makes a callback,
// which is called as the kind's signature says and combines with + and -.
void kindClass(std::ostream& out, const std::string& name, const std::string& signature) {
    // "fun(a1: T, a2: U): R" -> "T, U" and "R".
    std::string types;
    std::string result = "nil";
    int depth = 0;
    std::size_t close = std::string::npos;
    for (std::size_t i = 3; i < signature.size(); ++i) {
        if (signature[i] == '(') ++depth;
        if (signature[i] == ')' && --depth == 0) {
            close = i;
            break;
        }
    }
    if (close != std::string::npos) {
        std::istringstream params(signature.substr(4, close - 4));
        for (std::string part; std::getline(params, part, ',');) {
            const auto colon = part.find(": ");
            if (colon != std::string::npos) types += (types.empty() ? "" : ", ") + part.substr(colon + 2);
        }
        if (signature.compare(close, 3, "): ") == 0) result = signature.substr(close + 3);
    }
    out << "---@class " << name << "\n"
        << "---@overload fun(a1: " << name << ".Function, a2?: table): " << name << "\n"
        << "---@operator call(" << types << "): " << result << "\n"
        << "---@operator add(" << name << "|" << name << ".Function): " << name << "\n"
        << "---@operator sub(" << name << "|" << name << ".Function): " << name << "\n"
        << name << " = {}\n\n";
}

void classOf(std::ostream& out, TypeContext& c, const ClassInfo& klass, const std::vector<BoundMember>& members) {
    for (const auto& [name, kind] : c.runtime.delegateKinds()) {
        if (kind->klass() == &klass)
            return kindClass(out, klass.fullName, kind->ops().signature ? kind->ops().signature(c) : "fun()");
    }
    out << "---@class " << klass.fullName;
    if (klass.base) out << ": " << klass.base->fullName;
    out << "\n";
    for (const BoundMember& m : members) {
        if (m.kind != Kind::Property && m.kind != Kind::StaticProperty) continue;
        if (!identifier(m.name)) continue;
        out << "---@field " << m.name << " " << m.type(c);
        if (!m.writable) out << " read-only";
        if (m.kind == Kind::StaticProperty) out << (m.writable ? " (of the class)" : ", of the class");
        out << "\n";
    }
    for (const BoundMember& m : members) {
        if (m.kind == Kind::Constructor) out << "---@overload " << overload(c, m.forms.front(), "") << "\n";
        if (m.kind == Kind::ClassCall) {
            for (const BoundForm& f : m.forms) out << "---@overload " << overload(c, f, "") << "\n";
        }
    }
    out << klass.fullName << " = {}\n\n";
    for (const BoundMember& m : members) {
        if (m.kind == Kind::Method) function(out, c, klass.fullName, m, true);
        if (m.kind == Kind::Static || m.kind == Kind::Constructor || m.kind == Kind::Meta) {
            function(out, c, klass.fullName, m, false);
        }
    }
}

// The tables a name lives in: "Engine.UI.Text" needs Engine and Engine.UI.
void prefixesOf(const std::string& name, std::set<std::string>& out) {
    for (auto dot = name.find('.'); dot != std::string::npos; dot = name.find('.', dot + 1))
        out.insert(name.substr(0, dot));
}

} // namespace

std::string ApiAnnotations::metaFile() const {
    TypeContext c{runtime_, {}, {}};
    std::ostringstream body;
    std::set<std::string> classNames;
    std::vector<const ClassInfo*> classes;
    for (const auto& info : runtime_.classes()) {
        classes.push_back(info.get());
        classNames.insert(info->fullName);
    }
    // Outer tables first ("Tween" before "Tween.Tweens"), then by name.
    const auto dots = [](const std::string& s) { return std::count(s.begin(), s.end(), '.'); };
    std::sort(classes.begin(), classes.end(), [&](const ClassInfo* a, const ClassInfo* b) {
        return dots(a->fullName) != dots(b->fullName) ? dots(a->fullName) < dots(b->fullName)
                                                      : a->fullName < b->fullName;
    });
    std::set<std::string> tables;
    for (const ClassInfo* k : classes) prefixesOf(k->fullName, tables);
    for (const auto& [module, list] : runtime_.functions()) {
        if (!module.empty()) {
            prefixesOf(module, tables);
            tables.insert(module);
        }
    }
    for (const ClassInfo* k : classes) classOf(body, c, *k, runtime_.membersOf(*k));
    for (const auto& [module, list] : runtime_.functions()) {
        for (const BoundMember& f : list) {
            if (module.empty()) {
                function(body, c, "_G", f, false);
            } else {
                function(body, c, module, f, false);
            }
        }
    }
    std::map<std::string, std::string> kinds;
    for (const auto& [name, kind] : runtime_.delegateKinds()) {
        if (kind->ops().signature) kinds[name] = kind->ops().signature(c);
    }

    std::ostringstream out;
    out << "---@meta gameclient\n"
           "-- The API the framework binds for scripts, written by `gameclient annotations` from the binding\n"
           "-- runtime's own tables: do not edit; write it again after an update of the framework.\n"
           "-- Parameters are named a1, a2, ... in order; a function of several forms lists the others\n"
           "-- as ---@overload.\n\n";
    for (const auto& [name, fields] : c.values) {
        out << "---@class " << name << "\n";
        for (const std::string& f : fields) out << "---@field " << f << " number\n";
        out << "\n";
    }
    for (const auto& [name, values] : c.aliases) out << "---@alias " << name << " " << values << "\n";
    for (const auto& [name, signature] : kinds) out << "---@alias " << name << ".Function " << signature << "\n";
    out << "\n";
    for (const std::string& t : tables) {
        if (classNames.contains(t)) continue;
        out << t << " = " << (t.find('.') == std::string::npos ? t + " or {}" : "{}") << "\n";
    }
    out << "\n" << body.str();
    return out.str();
}

std::set<std::string> ApiAnnotations::globals() const {
    std::set<std::string> names;
    for (const auto& info : runtime_.classes()) names.insert(info->fullName.substr(0, info->fullName.find('.')));
    for (const auto& [module, list] : runtime_.functions()) {
        if (!module.empty()) {
            names.insert(module.substr(0, module.find('.')));
            continue;
        }
        for (const BoundMember& f : list) names.insert(f.name);
    }
    return names;
}

} // namespace lua
