// The one way a family installs what it answers: a service for the life of
// its answer, put back to what was there before, and a listener that hears
// every call beside the others until it goes.

#include "core/installed_service.h"
#include "core/listener_list.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

class Greeting {
public:
    virtual ~Greeting() = default;
    virtual std::string text() { return "nobody"; }
};

class Named final : public Greeting {
public:
    explicit Named(std::string name)
        : m_name(std::move(name))
    {
    }
    std::string text() override { return m_name; }

private:
    std::string m_name;
};

class Heard {
public:
    virtual ~Heard() = default;
    virtual void news(std::vector<std::string>& log) = 0;
};

class Ear final : public Heard {
public:
    explicit Ear(std::string name)
        : m_name(std::move(name))
    {
    }
    void news(std::vector<std::string>& log) override { log.push_back(m_name); }

private:
    std::string m_name;
};

} // namespace

template <>
struct ServiceFallback<Greeting> {
    using Type = Greeting;
};

namespace {

TEST(InstalledServices, AnswerForTheirLifeAndPutBackWhatWasThere)
{
    EXPECT_EQ(service<Greeting>().text(), "nobody");
    {
        InstalledService<Greeting, Named> outer { "outer" };
        EXPECT_EQ(service<Greeting>().text(), "outer");
        {
            InstalledService<Greeting, Named> inner { "inner" };
            EXPECT_EQ(service<Greeting>().text(), "inner");
        }
        EXPECT_EQ(service<Greeting>().text(), "outer");
    }
    EXPECT_EQ(service<Greeting>().text(), "nobody");
    EXPECT_EQ(installedServiceSlot<Greeting>(), nullptr);
}

TEST(InstalledListeners, EachHearsEveryCallUntilItGoes)
{
    std::vector<std::string> log;
    auto tell = [&log] { tellListeners<Heard>([&log](Heard& heard) { heard.news(log); }); };
    InstalledListener<Heard, Ear> first { "first" };
    {
        InstalledListener<Heard, Ear> second { "second" };
        tell();
        EXPECT_EQ(log, (std::vector<std::string> { "first", "second" }));
    }
    log.clear();
    tell();
    EXPECT_EQ(log, std::vector<std::string> { "first" }) << "a listener that went hears nothing more";
    EXPECT_EQ(listenersOf<Heard>().size(), 1u);
}

// A family installed by an object that lives to the end of the process (the
// program's window services are such objects) takes its listener out during
// the exit, from a list first used after that object was made. The
// sanitizer build sees a list already gone.
class Late {
public:
    virtual ~Late() = default;
};

TEST(InstalledListenersDeathTest, OneTakenOutDuringTheExitFindsItsList)
{
    EXPECT_EXIT(
        {
            static std::unique_ptr<InstalledListener<Late>> family;
            family = std::make_unique<InstalledListener<Late>>();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
