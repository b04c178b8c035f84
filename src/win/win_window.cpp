// The window over Win32 and GDI. The frame is handed to GDI as a top-down
// 16-bit DIB with the Rgb565 masks, so no conversion is made here; the
// stretch mode COLORONCOLOR keeps the enlargement to whole nearest pixels.
#include "win/win_window.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "gfx/screen.h"
#include "gfx/screen_scale.h"
#include "sdl/SDL.h"

namespace virl::win {
namespace {

// Keeps one window, shows the 16-bit frame in it enlarged, and turns its messages into SDL events.
// The state below is shared without locks: openWindow creates the window, place() sets the scale
// and origin, and painting reads them. A frame arrives through showRows, which draws the changed
// rows at once and remembers the pointer, so that WM_PAINT can redraw the whole picture later.
// Input runs from pumpMessages through windowProc into the event queue, which popEvent empties;
// without pumping, neither keys nor repaints are handled.
constexpr wchar_t kWindowClass[] = L"VirlWindow";
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullscreenStyle = WS_POPUP;

HWND window = nullptr;
bool windowless = false;
bool fullscreen = false;
int32_t windowScale = 1;  // the enlargement asked for in a window
int32_t scale = 1;        // the enlargement in effect
int32_t originX = 0, originY = 0;
// Borrowed, not copied: the pixels must stay valid until another showRows replaces the pointer or
// closeWindow clears it.
const Rgb565* shown = nullptr;  // the frame a repaint shows
RECT windowedRect{};            // where the window was before fullscreen

// A ring: the oldest event is at queueFirst, and the next free slot is queueCount places on,
// modulo kQueueLength.
SDL_Event queue[kQueueLength];
int queueFirst = 0, queueCount = 0;

// A 16-bit top-down DIB header with the Rgb565 channel masks.
struct FrameInfo {
  BITMAPINFOHEADER header;
  // With BI_BITFIELDS, GDI reads the masks straight after the header, so they must stay in this
  // place and in the order red, green, blue.
  DWORD masks[3];
};

FrameInfo frameInfo(int32_t rows) {
  FrameInfo info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = kScreenWidth;
  info.header.biHeight = -rows;  // top-down
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  return info;
}

// Treats the band as a picture of its own, with the pixel pointer moved down to top, so the source
// y is 0. At scale 2, top 10 and rows 5 fill 10 window rows from originY + 20.
void paintRows(HDC dc, int32_t top, int32_t rows) {
  if (!shown || rows <= 0) return;
  FrameInfo info = frameInfo(rows);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, originX, originY + top * scale, kScreenWidth * scale, rows * scale, 0, 0, kScreenWidth, rows,
                shown + static_cast<ptrdiff_t>(top) * kScreenWidth, reinterpret_cast<BITMAPINFO*>(&info),
                DIB_RGB_COLORS, SRCCOPY);
}

// Black around the frame (fullscreen), then the frame.
void paintAll(HDC dc) {
  RECT client{};
  GetClientRect(window, &client);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const LONG right = originX + kScreenWidth * scale, bottom = originY + kScreenHeight * scale;
  const RECT bands[4] = {{0, 0, client.right, originY},
                         {0, bottom, client.right, client.bottom},
                         {0, originY, originX, bottom},
                         {right, originY, client.right, bottom}};
  // In a window the origin is 0 and the client area fits the frame, so these bands are normally
  // empty and skipped.
  for (const RECT& band : bands)
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  if (shown) paintRows(dc, 0, kScreenHeight);
  else {
    // Before the first showRows there is nothing to draw, and since WM_ERASEBKGND erases nothing,
    // the frame's area has to be filled here.
    const RECT frame{originX, originY, right, bottom};
    FillRect(dc, &frame, black);
  }
}

// The Alt modifier as SDL reports it.
uint32_t altMod() { return (GetKeyState(VK_MENU) & 0x8000) ? KMOD_LALT : KMOD_NONE; }

void queueKey(uint8_t type, WPARAM virtualKey) {
  const int32_t sym = keySymbolFor(static_cast<uint32_t>(virtualKey));
  // Keys without a symbol are dropped here; a full queue drops the others, as pushEvent's result
  // is not used.
  if (sym == 0) return;
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = sym;
  event.key.keysym.mod = altMod();
  pushEvent(event);
}

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      paintAll(dc);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_CLOSE: {
      // Closing is the program's decision (it quits after the turn), as an SDL_QUIT event.
      SDL_Event event{};
      event.type = SDL_QUIT;
      // Returning 0 keeps the message from DefWindowProcW, which would destroy the window while
      // the program still uses it.
      pushEvent(event);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      queueKey(SDL_KEYDOWN, wParam);
      // Alt+Enter is the program's; other system keys (Alt+F4) keep their meaning.
      if (message == WM_SYSKEYDOWN && wParam != VK_RETURN) break;
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      queueKey(SDL_KEYUP, wParam);
      if (message == WM_SYSKEYUP && wParam != VK_RETURN) break;
      return 0;
    case WM_SYSCHAR:
      if (wParam == VK_RETURN) return 0;  // no beep for Alt+Enter
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Places the window and the frame for the current mode.
void place() {
  if (fullscreen) {
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& area = monitor.rcMonitor;
    const int32_t w = area.right - area.left, h = area.bottom - area.top;
    // The largest whole scale that fits both ways: 1920x1080 gives min(6, 4) = 4, if
    // kMaxScreenScale allows it, and the origin (320, 60).
    scale = std::clamp(std::min(w / kScreenWidth, h / kScreenHeight), 1, kMaxScreenScale);
    originX = (w - kScreenWidth * scale) / 2;
    originY = (h - kScreenHeight * scale) / 2;
    // The call replaces the whole style, so WS_VISIBLE has to be repeated; the new border takes
    // effect through SWP_FRAMECHANGED below.
    SetWindowLongPtrW(window, GWL_STYLE, kFullscreenStyle | WS_VISIBLE);
    SetWindowPos(window, HWND_TOP, area.left, area.top, w, h, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  } else {
    scale = windowScale;
    originX = originY = 0;
    RECT frame{0, 0, kScreenWidth * scale, kScreenHeight * scale};
    AdjustWindowRect(&frame, kWindowedStyle, FALSE);
    SetWindowLongPtrW(window, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    SetWindowPos(window, nullptr, windowedRect.left, windowedRect.top, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
  }
  InvalidateRect(window, nullptr, FALSE);
}

std::wstring wide(const char* utf8) {
  // With length -1 the count includes the ending null, which the resize below cuts off: "ab" gives
  // 3, then 2.
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, text.data(), length);
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

}  // namespace

// Only sets a flag: openWindow does not look at it, while a Screen reads it through noWindow()
// when it is constructed.
void useNoWindow() { windowless = true; }

bool noWindow() { return windowless; }

bool openWindow(int32_t requestedScale, bool startFullscreen) {
  if (window) return true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
  windowScale = std::clamp(requestedScale, 1, kMaxScreenScale);
  RECT frame{0, 0, kScreenWidth * windowScale, kScreenHeight * windowScale};
  AdjustWindowRect(&frame, kWindowedStyle, FALSE);
  window = CreateWindowExW(0, kWindowClass, L"", kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                           frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
  if (!window) return false;
  // Must come before place(), which puts a window at this position and, for fullscreen, moves it
  // away from there.
  GetWindowRect(window, &windowedRect);
  fullscreen = startFullscreen;
  place();
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return true;
}

void closeWindow() {
  if (!window) return;
  DestroyWindow(window);
  window = nullptr;
  shown = nullptr;
  // Takes in what the destroyed window left in the message queue; events already queued for the
  // program stay there.
  pumpMessages();
}

bool windowOpen() { return window != nullptr; }

void setWindowTitle(const char* title) {
  if (window) SetWindowTextW(window, wide(title).c_str());
}

void showRows(const Rgb565* frame, int32_t top, int32_t rows) {
  shown = frame;
  if (!window) return;
  HDC dc = GetDC(window);
  paintRows(dc, top, rows);
  ReleaseDC(window, dc);
  // GDI may batch drawing calls; flushing finishes them before the caller goes on to change the
  // pixels.
  GdiFlush();
}

void toggleFullscreen() {
  if (!window) return;
  // Saved only on leaving windowed mode, since the fullscreen rectangle would otherwise become the
  // place to return to.
  if (!fullscreen) GetWindowRect(window, &windowedRect);
  fullscreen = !fullscreen;
  place();
}

int32_t shownScale() { return scale; }

void pumpMessages() {
  MSG message;
  // The null window handle takes in the messages of the calling thread, so this must run on the
  // thread that opened the window.
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

bool pushEvent(const SDL_Event& event) {
  // A full queue refuses the new event and keeps the older ones.
  if (queueCount == kQueueLength) return false;
  queue[(queueFirst + queueCount) % kQueueLength] = event;
  ++queueCount;
  return true;
}

bool eventWaiting() { return queueCount > 0; }

bool popEvent(SDL_Event& event) {
  if (queueCount == 0) return false;
  event = queue[queueFirst];
  queueFirst = (queueFirst + 1) % kQueueLength;
  --queueCount;
  return true;
}

int32_t keySymbolFor(uint32_t virtualKey) {
  if (virtualKey >= '0' && virtualKey <= '9') return static_cast<int32_t>(virtualKey);
  // Letters become lower case as in SDL's symbols: 'A' (65) gives 97, SDLK_a. Shift makes no
  // difference.
  if (virtualKey >= 'A' && virtualKey <= 'Z') return static_cast<int32_t>(virtualKey - 'A' + 'a');
  switch (virtualKey) {
    case VK_RETURN: return SDLK_RETURN;
    case VK_ESCAPE: return SDLK_ESCAPE;
    case VK_SPACE: return SDLK_SPACE;
    case VK_LEFT: return SDLK_LEFT;
    case VK_RIGHT: return SDLK_RIGHT;
    case VK_UP: return SDLK_UP;
    case VK_DOWN: return SDLK_DOWN;
    case VK_HOME: return SDLK_HOME;
    case VK_END: return SDLK_END;
    case VK_OEM_COMMA: return SDLK_COMMA;
    case VK_OEM_PERIOD: return SDLK_PERIOD;
    case VK_OEM_MINUS: return SDLK_MINUS;
    case VK_OEM_PLUS: return SDLK_EQUALS;  // the key with = and +, as SDL names it
    case VK_SUBTRACT: return SDLK_KP_MINUS;
    case VK_ADD: return SDLK_KP_PLUS;
    default: return 0;
  }
}

}  // namespace virl::win
