// The sound project parser and, for projects it accepts, the event system the game drives: load,
// group data, start, stop, 3D placement with any floats, parameters, update and mixing. The input
// is the project text, a NUL byte, then the bytes that choose the calls. Events may name the
// sounds "Click.wav" and "Hum.wav" of the tests, which sit beside the project.
// Bounded run: 10000 inputs
#include "FuzzSupport.h"

#include "platform/sound_events.h"
#include "platform/sound_project.h"
#include "platform/win32.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace plat;

// Runs once, before any input: copies the test sounds "Click.wav" and "Hum.wav" from the
// repository's test data to where each input later writes its project, so events that name them
// can find them.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Init();
    fuzzsupport::InWorkFolder here;
    for (const char* name : {"Click.wav", "Hum.wav"})
        fuzzsupport::WriteFile(
            name, fuzzsupport::ReadFile(fuzzsupport::RepoPath(std::string("tests/data/sound/") + name)));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InWorkFolder here;
    const std::string input(reinterpret_cast<const char*>(data), size);
    // The input splits at its first NUL byte. For example, "A\0xyz" gives project text "A" and
    // call bytes "xyz". With no NUL, all of it is project text and there are no calls, so an
    // accepted project is only loaded, has its groups' data loaded and is mixed once.
    const std::size_t cut = input.find('\0');
    const std::string text = input.substr(0, cut);
    const std::string calls = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    SoundProjectDesc project;
    std::string error;
    // A refused project ends the input. The only rule checked on a refusal is that its error is
    // one line.
    if (!ParseSoundProject(text, "Project.fev", "", project, error))
    {
        FUZZ_CHECK(fuzzsupport::IsOneLine(error), "the refusal is not one line: " + error);
        return 0;
    }
    // The project is written only once the parser has accepted it. The event system then loads it
    // from that file, and a load failure fails the check.
    fuzzsupport::WriteFile("Project.fev", text);
    FMOD::EventSystem* system = nullptr;
    FUZZ_CHECK(FMOD::EventSystem_Create(&system) == FMOD_OK, "no event system");
    FUZZ_CHECK(system->init(16, FMOD_INIT_NORMAL, nullptr) == FMOD_OK, "no output");
    FUZZ_CHECK(system->load("Project.fev", nullptr, nullptr) == FMOD_OK, "an accepted project does not load");

    // The provider reads only the bytes after the NUL. Once they run out mid-step, its Consume
    // calls give the low end of their range.
    FuzzedDataProvider choose(reinterpret_cast<const std::uint8_t*>(calls.data()), calls.size());
    std::vector<FMOD::Event*> events;
    std::vector<std::int16_t> mixed;
    // A bool chooses the kind of float: either any finite float, huge magnitudes included, or one
    // between -20 and 20.
    auto anyFloat = [&]()
    {
        return choose.ConsumeBool() ? choose.ConsumeFloatingPoint<float>()
                                    : choose.ConsumeFloatingPointInRange(-20.0f, 20.0f);
    };
    for (const std::string& group : project.groups)
    {
        FMOD::EventGroup* handle = nullptr;
        if (system->getGroup(group.c_str(), true, &handle) == FMOD_OK)
            handle->loadEventData();
    }
    // There are at most 64 steps, and none once the call bytes are spent, so each input's work is
    // bounded. Each step takes one action from 0 to 7.
    for (int step = 0; step < 64 && choose.remaining_bytes() > 0; ++step)
    {
        const int what = choose.ConsumeIntegralInRange(0, 7);
        // Only fetches that succeed are kept, so `events` holds only handles the system returned.
        if (what == 0 && !project.events.empty())
        {
            const SoundEventDesc& desc =
                project.events[choose.ConsumeIntegralInRange<std::size_t>(0, project.events.size() - 1)];
            FMOD::Event* event = nullptr;
            if (system->getEvent(desc.path.c_str(), FMOD_EVENT_DEFAULT, &event) == FMOD_OK)
                events.push_back(event);
            continue;
        }
        if (what == 5)
        {
            FMOD_VECTOR position{anyFloat(), anyFloat(), anyFloat()};
            FMOD_VECTOR forward{anyFloat(), anyFloat(), anyFloat()};
            FMOD_VECTOR up{anyFloat(), anyFloat(), anyFloat()};
            system->set3DListenerAttributes(0, &position, nullptr, &forward, &up);
            continue;
        }
        if (what == 6)
        {
            // The test clock moves on by a 30th of a second before each update, so timed behaviour
            // advances by frames, not by the machine's clock.
            plat::testclock::Advance(1.0 / 30.0); // a frame of the game
            system->update();
            continue;
        }
        if (what == 7)
        {
            // 256 frames are mixed into 512 samples, two per frame.
            mixed.assign(2 * 256, 0);
            FUZZ_CHECK(soundtest::Mix(system, mixed.data(), 256) == FMOD_OK, "mixing failed");
            continue;
        }
        // Actions 1 to 4 need a fetched event. Without one, the step uses only its action byte.
        if (events.empty())
            continue;
        FMOD::Event* event = events[choose.ConsumeIntegralInRange<std::size_t>(0, events.size() - 1)];
        if (what == 1)
            event->start();
        else if (what == 2)
            event->stop();
        else if (what == 3)
        {
            FMOD_VECTOR position{anyFloat(), anyFloat(), anyFloat()};
            FMOD_VECTOR velocity{anyFloat(), anyFloat(), anyFloat()};
            FMOD_VECTOR forward{anyFloat(), anyFloat(), anyFloat()};
            event->set3DAttributes(&position, &velocity, &forward);
        }
        else
        {
            // Most random names match no parameter. When one does match, any float for value and
            // velocity must still leave the value inside the parameter's range.
            const std::string name = choose.ConsumeRandomLengthString(16);
            FMOD::EventParameter* parameter = nullptr;
            if (event->getParameter(name.c_str(), &parameter) == FMOD_OK)
            {
                parameter->setValue(anyFloat());
                parameter->setVelocity(anyFloat());
                float minimum = 0.0f, maximum = 0.0f, value = 0.0f;
                parameter->getRange(&minimum, &maximum);
                parameter->getValue(&value);
                FUZZ_CHECK(value >= minimum && value <= maximum, "a parameter left its range");
            }
        }
    }
    // A final 512-frame mix runs after all steps, so every accepted project is mixed at least
    // once. Releasing the system and clearing soundtest's records follows.
    mixed.assign(2 * 512, 0);
    FUZZ_CHECK(soundtest::Mix(system, mixed.data(), 512) == FMOD_OK, "mixing failed");
    system->release();
    soundtest::ClearRecords();
    return 0;
}
