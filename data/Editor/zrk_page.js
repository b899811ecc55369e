// What every editor page shares: the queue of Lua requests that the engine
// polls, the window events the engine sends, and the encoding of texts that a
// page places inside its Lua.
//
// The engine calls, in every page:
//   get_lua_script()       returns the Lua to run (statements without line
//                          breaks between them), or an empty string
//   show_window_event();   hide_window_event();
//   focus_window_event();  blur_window_event();
// and in the edit pages reload_edy_page([...]); with the page's controls.

var zrk_lua_queue = [];
var zrk_window = {visible: false, focused: false};
var zrk_page_calls = [];

// Queues one Lua request for the engine's next poll.
function zrk_send_lua(text) {
  zrk_lua_queue.push(String(text));
}

// The engine's poll: every queued request, joined by spaces; the queue is then empty.
function get_lua_script() {
  var text = zrk_lua_queue.join(' ');
  zrk_lua_queue = [];
  return text;
}

// Percent-encodes a text as the engine encodes and decodes it: every byte of
// its UTF-8 form other than a letter or a digit becomes "%" and two
// upper-case hex digits (encodeURIComponent leaves a few signs, among them
// the apostrophe, which would end a quoted Lua string).
function zrk_encode(text) {
  return encodeURIComponent(String(text)).replace(/[!'()*~._-]/g, function (c) {
    return '%' + c.charCodeAt(0).toString(16).toUpperCase();
  });
}

// The text of a percent-encoded one; the empty text when it is malformed.
function zrk_decode(text) {
  try {
    return decodeURIComponent(String(text));
  } catch (e) {
    return '';
  }
}

// A page may set zrk_on_window_event = function (name) {...} to hear of the
// window's events ('show', 'hide', 'focus', 'blur').
var zrk_on_window_event = null;

function zrk_window_event(name) {
  var root = document.documentElement;
  if (name === 'show') zrk_window.visible = true;
  if (name === 'hide') zrk_window.visible = false;
  if (name === 'focus') zrk_window.focused = true;
  if (name === 'blur') zrk_window.focused = false;
  if (root) root.className = (zrk_window.focused ? 'zrk-focused' : 'zrk-blurred');
  if (zrk_on_window_event) zrk_on_window_event(name);
}

function show_window_event() { zrk_window_event('show'); }
function hide_window_event() { zrk_window_event('hide'); }
function focus_window_event() { zrk_window_event('focus'); }
function blur_window_event() { zrk_window_event('blur'); }

// The edit pages' controls: an array of percent-encoded constructor calls.
// The panel is emptied and the calls are kept for the page's builder.
function reload_edy_page(calls) {
  zrk_page_calls = calls || [];
  var panel = document.getElementById('zrk_panel');
  if (panel) panel.innerHTML = '';
}
