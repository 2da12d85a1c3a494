// Exposes a native class T to the scripts: every instance owns one heap T, and every method,
// the constructor included, is one native function that routes the call by the running
// closure's name to a handler taking the instance's T.
//
// Handlers return 0 (no result), 1 (one value pushed) or -1 (a script error whose text the
// handler set). A class's type tag proves that an instance's user pointer holds a T; it is
// found on script subclasses too.
#pragma once
#include <squirrel.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "api/native_class.h"
#include "squirrel/veltra.h"

template <class T>
class VeltraClass {
public:
    // The view of the VM a handler reads its arguments from and pushes its result to.
    class Param : public Veltra {
    public:
        explicit Param(HSQUIRRELVM v) : Veltra(v) {}
    };

    using Handler = int (*)(T&, Param&);

    // Registers the class under `name` in the root table; the stack is back at its earlier
    // top when the binder goes. Failures are logged and registration goes on.
    class Binder : public Veltra {
    public:
        Binder(HSQUIRRELVM v, const char* name) : Veltra(v), section_(v) {
            ClassName() = name;
            sq_pushroottable(v);
            root_ = sq_gettop(v);
            if (!NewClass()) return;
            class_ = sq_gettop(v);
            sq_settypetag(v, class_, TypeTag());
            Bind(root_, name, class_);
        }

        // A method registered again under the same name replaces the handler.
        void Method(const char* name, Handler handler, const char* mask, SQInteger params) {
            Methods()[name] = handler;
            if (class_) Func(class_, name, &Dispatch, mask, params);
        }

    private:
        Veltra::Section section_;
        SQInteger root_ = 0;
        SQInteger class_ = 0;
    };

    static SQInteger Dispatch(HSQUIRRELVM v) {
        Param param(v);
        SQStackInfos info{};
        const char* name = SQ_SUCCEEDED(sq_stackinfos(v, 0, &info)) ? info.funcname : nullptr;
        if (!name) name = "";
        auto found = Methods().find(std::string_view(name));
        if (found == Methods().end()) return param.Error("unknown method %s", name);
        if (found->first == "constructor") {
            // Only an instance of this class (or a subclass) may hold a T; a second run of the
            // constructor replaces the T it made before.
            T* fresh = attach_new<T>(v, TypeTag(), &Release);
            if (!fresh) return param.Error("constructor needs a %s instance", ClassName().c_str());
            return found->second(*fresh, param);
        }
        SQUserPointer held = nullptr;
        if (SQ_FAILED(sq_getinstanceup(v, 1, &held, TypeTag())) || !held)
            return param.Error("%s expected", ClassName().c_str());
        return found->second(*static_cast<T*>(held), param);
    }

    static SQInteger Release(SQUserPointer object, SQInteger) {
        delete static_cast<T*>(object);
        return 1;
    }

    // Looked up by the running closure's name without making a string of it.
    static std::map<std::string, Handler, std::less<>>& Methods() {
        static std::map<std::string, Handler, std::less<>> methods;
        return methods;
    }

    static SQUserPointer TypeTag() {
        static char tag;
        return &tag;
    }

    // The script name the class was registered under.
    static std::string& ClassName() {
        static std::string name;
        return name;
    }
};
