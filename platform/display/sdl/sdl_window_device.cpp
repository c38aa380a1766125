// The window device, on SDL2: the module window_display.so, loaded by libplatform when
// a window is first opened. The window shows the framebuffer 1:1 or at twice its size;
// input positions are divided back to screen pixels.
#include "platform/copy_text.h"
#include "platform/display/key_layout.h"
#include "platform/display/window_device.h"
#include "platform/user.h"
#include <SDL2/SDL.h>
#include <deque>
#include <string>
#include <type_traits>

namespace {
// Shows the framebuffer in an SDL window and turns SDL's events into DisplayInputEvents.
// CreateWindowDevice starts video, opens the window and wraps it in an SdlWindowDevice. Reading
// input passes SDL's queue through Translate, which puts what the program should see into
// `pending`; NextInput takes from its front, and WaitForInput blocks until it holds something or
// the window is closed. Cursor and key polls bypass that queue and ask SDL for the current state.
// Present remembers its pixels for later redraws.
uint16_t VirtualKeyOfSdl(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<uint16_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<uint16_t>('0' + (key - SDLK_0));
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return VK_RETURN;
    case SDLK_ESCAPE:
        return VK_ESCAPE;
    case SDLK_TAB:
        return VK_TAB;
    case SDLK_BACKSPACE:
        return VK_BACK;
    case SDLK_DELETE:
        return VK_DELETE;
    case SDLK_LEFT:
        return VK_LEFT;
    case SDLK_RIGHT:
        return VK_RIGHT;
    case SDLK_UP:
        return VK_UP;
    case SDLK_DOWN:
        return VK_DOWN;
    case SDLK_HOME:
        return VK_HOME;
    case SDLK_END:
        return VK_END;
    case SDLK_SPACE:
        return VK_SPACE;
    case SDLK_MINUS:
        return VK_OEM_MINUS;
    case SDLK_KP_MINUS:
        return VK_SUBTRACT;
    case SDLK_EQUALS:
        // This and the next two are the KEY_OEM_ values of key_layout.cpp, which are private to
        // that file. They have to agree, or DisplayCharacterOfKey would not find the character of
        // the key.
        return 0xBB;
    case SDLK_COMMA:
        return 0xBC;
    case SDLK_PERIOD:
        return 0xBE;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
        return VK_MENU;
    default:
        return 0;
    }
}

// Owns the SDL window from construction on and destroys it with itself. Events gather in `pending`
// in the order SDL reports them.
class SdlWindowDevice : public WindowDevice {
  public:
    SdlWindowDevice(SDL_Window* window, int16_t scale) : window(window), scale(scale) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // nothing of an earlier window
        // Without text input switched on, SDL sends no SDL_TEXTINPUT, and characters such as '!'
        // would not arrive.
        SDL_StartTextInput();
    }
    ~SdlWindowDevice() override {
        SDL_StopTextInput();
        SDL_DestroyWindow(window);
    }

    void Present(const uint32_t* pixels) override {
        // Only the pointer is kept, so the buffer must stay alive and in place for as long as the
        // device may redraw from it.
        lastPixels = pixels;
        // Fetched anew each time, as SDL invalidates a window's surface when the window is
        // resized.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        // Wraps the caller's pixels without copying them; the pitch is in bytes, hence the 4. The
        // const_cast serves SDL's signature, the pixels are only read, and freeing the surface
        // leaves them alone.
        SDL_Surface* source =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels), SCREEN_WIDTH, SCREEN_HEIGHT, 32,
                                               SCREEN_WIDTH * 4, SDL_PIXELFORMAT_RGB888);
        if (target == nullptr || source == nullptr) {
            // SDL_FreeSurface accepts null, so this covers either one being missing.
            SDL_FreeSurface(source);
            return;
        }
        if (scale == 1) {
            SDL_BlitSurface(source, nullptr, target, nullptr);
        } else {
            SDL_Rect whole{0, 0, SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale};
            SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
            SDL_BlitScaled(source, nullptr, target, &whole); // nearest neighbour: each pixel a 2x2 square
        }
        SDL_FreeSurface(source);
        SDL_UpdateWindowSurface(window);
    }

    bool NextInput(DisplayInputEvent* event) override {
        // New events are fetched even when some are pending; they join at the back, so order is
        // kept.
        PumpSdl();
        if (pending.empty())
            return false;
        *event = pending.front();
        pending.pop_front();
        return true;
    }

    bool WaitForInput() override {
        PumpSdl();
        // Events that translate to nothing, such as an unmapped key, leave `pending` empty and the
        // wait goes on. Events queued before the window was closed are still delivered.
        while (pending.empty() && !closed) {
            SDL_Event sdl;
            if (SDL_WaitEventTimeout(&sdl, 100))
                Translate(sdl);
        }
        // A closed window brings no more input, as an exhausted script does.
        return !pending.empty();
    }

    DWORD TickCount() override { return SDL_GetTicks(); }

    POINT CursorPos() override {
        int x = 0, y = 0;
        // Refreshes SDL's mouse state but leaves the events in SDL's queue, for PumpSdl to
        // translate later.
        SDL_PumpEvents();
        SDL_GetMouseState(&x, &y);
        return POINT{ScreenCoordinate(x, SCREEN_WIDTH), ScreenCoordinate(y, SCREEN_HEIGHT)};
    }

    bool KeyIsDown(uint16_t virtualKey) override {
        SDL_PumpEvents();
        if (virtualKey == VK_LBUTTON || virtualKey == VK_RBUTTON) {
            uint32_t buttons = SDL_GetMouseState(nullptr, nullptr);
            return (buttons & SDL_BUTTON(virtualKey == VK_LBUTTON ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT)) != 0;
        }
        int count = 0;
        const uint8_t* keys = SDL_GetKeyboardState(&count);
        // Several physical keys can share a virtual key, as both Shift keys give VK_SHIFT, so
        // every pressed key is mapped and compared rather than looking up one scancode.
        for (int scancode = 0; scancode < count; ++scancode) {
            if (keys[scancode] &&
                VirtualKeyOfSdl(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(scancode))) == virtualKey)
                return true;
        }
        return false;
    }

    void Yield() override { SDL_Delay(1); }

    void Flash() override {
        // The screen flashes white for a moment, then shows the framebuffer again.
        SDL_Surface* target = SDL_GetWindowSurface(window);
        if (target != nullptr) {
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 255, 255, 255));
            SDL_UpdateWindowSurface(window);
            SDL_Delay(40);
        }
        // The pointer is null until the first Present, and then there is no picture to bring back.
        if (lastPixels != nullptr)
            Present(lastPixels);
    }

    void* NativeWindow() override { return window; }

  private:
    // Time, position and modifiers are those of the moment of translation, not of the moment the
    // event arose. Mouse events therefore overwrite x and y with the position SDL recorded in the
    // event.
    DisplayInputEvent EventNow(int32_t kind) {
        DisplayInputEvent event{};
        event.timeMs = SDL_GetTicks();
        event.kind = kind;
        POINT at = CursorPos();
        event.x = at.x;
        event.y = at.y;
        SDL_Keymod mods = SDL_GetModState();
        event.shift = (mods & KMOD_SHIFT) ? 1 : 0;
        event.alt = (mods & KMOD_ALT) ? 1 : 0;
        event.ctrl = (mods & KMOD_CTRL) ? 1 : 0;
        return event;
    }

    int16_t ScreenCoordinate(int32_t windowCoordinate, int32_t limit) const {
        // At scale 2, window position 1279 becomes 639. Positions beyond the window are held at
        // the edge: with a limit of 640, 1300 gives 650 and then 639, and a negative value gives
        // 0.
        int32_t value = windowCoordinate / scale;
        return static_cast<int16_t>(value < 0 ? 0 : value >= limit ? limit - 1 : value);
    }

    void Translate(const SDL_Event& sdl) {
        switch (sdl.type) {
        case SDL_QUIT:
            // Queues no event; the program learns of it when WaitForInput answers false.
            closed = true;
            break;
        case SDL_MOUSEMOTION: {
            DisplayInputEvent event = EventNow(DISPLAY_MOUSE_MOVE);
            event.x = ScreenCoordinate(sdl.motion.x, SCREEN_WIDTH);
            event.y = ScreenCoordinate(sdl.motion.y, SCREEN_HEIGHT);
            pending.push_back(event);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The middle and extra buttons have no counterpart in DisplayInputEvent and are
            // dropped.
            if (sdl.button.button != SDL_BUTTON_LEFT && sdl.button.button != SDL_BUTTON_RIGHT)
                break;
            DisplayInputEvent event =
                EventNow(sdl.type == SDL_MOUSEBUTTONDOWN ? DISPLAY_BUTTON_DOWN : DISPLAY_BUTTON_UP);
            event.x = ScreenCoordinate(sdl.button.x, SCREEN_WIDTH);
            event.y = ScreenCoordinate(sdl.button.y, SCREEN_HEIGHT);
            event.rightButton = sdl.button.button == SDL_BUTTON_RIGHT ? 1 : 0;
            pending.push_back(event);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            uint16_t virtualKey = VirtualKeyOfSdl(sdl.key.keysym.sym);
            if (virtualKey == 0)
                break;
            DisplayInputEvent event = EventNow(sdl.type == SDL_KEYDOWN ? DISPLAY_KEY_DOWN : DISPLAY_KEY_UP);
            event.virtualKey = virtualKey;
            pending.push_back(event);
            break;
        }
        case SDL_TEXTINPUT:
            // Characters the layout types from a key come with that key; only the others
            // are delivered as characters of their own.
            for (const char* c = sdl.text.text; *c != 0; ++c) {
                KeyStroke stroke;
                if (StrokeOfCharacter(static_cast<uint8_t>(*c), stroke) && stroke.virtualKey == 0) {
                    DisplayInputEvent event = EventNow(DISPLAY_CHAR);
                    event.character = static_cast<uint8_t>(*c);
                    pending.push_back(event);
                }
            }
            break;
        case SDL_WINDOWEVENT:
            // Uncovered parts of the window are redrawn from the last picture, without waiting for
            // the program to present again.
            if (sdl.window.event == SDL_WINDOWEVENT_EXPOSED && lastPixels != nullptr)
                Present(lastPixels);
            break;
        default:
            break;
        }
    }

    void PumpSdl() {
        SDL_Event sdl;
        while (SDL_PollEvent(&sdl))
            Translate(sdl);
    }

    SDL_Window* window;
    int16_t scale;
    bool closed = false;
    std::deque<DisplayInputEvent> pending;
    // Borrowed from the last Present, never freed here.
    const uint32_t* lastPixels = nullptr;
};

std::string SdlFailure() {
    return std::string("cannot open a window: ") + SDL_GetError();
}

// When no window system answers, SDL starts a driver that draws where nobody sees; a
// window there would wait for input that never comes. Only a driver the user named in
// SDL_VIDEODRIVER is taken whatever it is.
bool DriverShowsAScreen(const char* driver) {
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    if (named != nullptr && named[0] != 0)
        return true;
    return driver != nullptr && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0;
}
} // namespace

extern "C" WindowDevice* CreateWindowDevice(int16_t scale, char* error, int32_t errorBytes) {
    // The video subsystem stays up once started: reconnecting to the server at every
    // window is slow and, with a virtual server, not always granted at once.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
            CopyTruncated(SdlFailure(), error, errorBytes);
            return nullptr;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        if (!DriverShowsAScreen(driver)) {
            std::string name = driver != nullptr ? driver : "unnamed";
            CopyTruncated("cannot open a window: no screen answered (SDL could start only its " + name +
                              " video driver)",
                          error, errorBytes);
            // Shut down again so that SDL_WasInit answers 0 next time and a later attempt repeats
            // the driver check.
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return nullptr;
        }
    }
    SDL_Window* window = SDL_CreateWindow("domewarp", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          SCREEN_WIDTH * scale, SCREEN_HEIGHT * scale, SDL_WINDOW_SHOWN);
    if (window == nullptr) {
        CopyTruncated(SdlFailure(), error, errorBytes);
        return nullptr;
    }
    // Ownership of the device passes to the caller; deleting it closes the window.
    return new SdlWindowDevice(window, scale);
}
// The function is found by name at run time, where no compiler compares the types, so a signature
// that drifts from CreateWindowDeviceProc is stopped here at build time.
static_assert(std::is_same_v<decltype(&CreateWindowDevice), CreateWindowDeviceProc>,
              "the entry point libplatform looks up");
