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

// ---------------------------------------------------------------------------
// The library pages and the colour picker.
// ---------------------------------------------------------------------------

// The URL of a file of a data folder beside Editor from the file's
// percent-encoded engine name (as the library lists send it): its
// backslashes become slashes and every other escape stays, so that the URL
// names exactly the bytes of the file's name. "Toys%5Ctoy1%2Epng" of
// "Textures" gives "../Textures/Toys/toy1%2Epng".
function zrk_data_url(folder, encodedName) {
  return '../' + folder + '/' + String(encodedName).replace(/%5C/g, '/');
}

// The text of a percent-encoded engine name for showing; the name as the
// engine sent it when its bytes are not UTF-8.
function zrk_shown_name(encodedName, name) {
  return zrk_decode(encodedName) || String(name);
}

// A Lua expression that gives the text: it reaches Lua percent-encoded, so
// that nothing in it can end the string or the statement.
function zrk_lua_text(text) {
  return "zrk:UnEscapeString('" + zrk_encode(text) + "')";
}

// A Lua string literal of a text that is already percent-encoded.
function zrk_lua_encoded(encodedText) {
  return "'" + String(encodedText).replace(/[^0-9A-Za-z%]/g, '') + "'";
}

// An element with a class and a text.
function zrk_element(tag, className, text) {
  var element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

// A library list as the engine sends it: the prefix's ("texlib" or
// "robotlib") _cleanup, _add_dir, _add_file and _update_finish calls, made
// here, fill it; finish(list) runs once the list is complete. Each file is
// {name, encoded, index, folder}.
function zrk_library_list(prefix, finish) {
  var list = {folders: [], files: [], stamp: 0};
  list.cleanup = function () {
    list.folders = [];
    list.files = [];
    list.stamp += 1;
  };
  list.add_dir = function (name, label, first, count) {
    list.folders.push({name: String(name), label: String(label), first: Number(first), count: Number(count)});
  };
  list.add_file = function (name, encoded, index) {
    var folder = -1;
    var k = Number(index);
    for (var i = 0; i < list.folders.length; ++i) {
      var f = list.folders[i];
      if (k >= f.first && k < f.first + f.count) folder = i;
    }
    list.files.push({name: String(name), encoded: String(encoded), index: k, folder: folder});
  };
  list.finish = function () { finish(list); };
  // The file of that encoded name, or null.
  list.find = function (encoded) {
    for (var i = 0; i < list.files.length; ++i)
      if (list.files[i].encoded === encoded) return list.files[i];
    return null;
  };
  window[prefix + '_cleanup'] = list.cleanup;
  window[prefix + '_add_dir'] = list.add_dir;
  window[prefix + '_add_file'] = list.add_file;
  window[prefix + '_update_finish'] = list.finish;
  return list;
}
