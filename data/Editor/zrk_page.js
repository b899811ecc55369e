// What every editor page shares: the queue of Lua requests that the engine
// polls, the window events the engine sends, the encoding of texts that a
// page places inside its Lua, and the controls of the edit pages with the
// calls through which the engine shows their values.
//
// The engine calls, in every page:
//   get_lua_script()       returns the Lua to run (statements without line
//                          breaks between them), or an empty string
//   show_window_event();   hide_window_event();
//   focus_window_event();  blur_window_event();
// in the edit pages reload_edy_page([...]); with the page's controls, and in
// any page the value calls of its controls: update_checkbox, update_radio,
// update_slider, update_number, update_textbox, update_button,
// enable_button, disable_button, update_texture, update_luabox,
// update_listbox, update_color and update_label (see "Values from the
// engine" below).
//
// How a page speaks Lua. The engine runs the text of one poll as one chunk,
// and a chunk stops at its first error, so:
//  - every request of the user (a click, a changed value) goes alone, one
//    per poll, in the order made; a newer change of the same control that
//    has not gone yet replaces the older one (a dragged slider sends its
//    latest value, not every step);
//  - the controls' "lua to get value" reads go together, each in its own
//    do ... end, followed by a mark that the engine echoes back
//    (update_label('zrk_read_done', n)). When the mark does not come, a read
//    of that chunk failed: its reads then go alone, and a read that comes
//    back alone goes with the others again, so a broken read delays no other.
// The reads of all controls are asked for when the page is shown, after every
// change the user makes and every half second while the page is visible.
//
// How a control's Lua receives its value. The Lua texts of a control (its
// "lua onchange", "lua on click", "lua on check" ..., "lua to get value" and
// "lua visibility script") may hold two marks that the page replaces before
// it sends them:
//   $id  the control's id, escaped for a Lua string: write it in quotes, '$id';
//   $e   for the text controls only, the text percent-encoded in a quoted Lua
//        string ('%41%20b'), for the methods that decode what they are given;
//   $v   the control's new value as a Lua expression:
//        slider, number     the number (3.25);
//        check box          true or false;
//        radio button       its "value" parameter as a number;
//        list box           the index of the chosen line, from 0;
//        string box, text box, Lua box
//                           zrk:UnEscapeString('<text, percent-encoded>'),
//                           so that quotes, backslashes and line breaks
//                           arrive as typed;
//        colour             c, the colour that the colour picker hands back
//                           (a ColorRGBA).
// For example a slider of the gravity: "lua onchange" zrk:SetGravity($v),
// "lua to get value" zrk:EdyUpdateSlider('$id', zrk:GetGravity()).
//
// The colour control. Its click sends
//   ZrkColorCallbacks = ZrkColorCallbacks or {}
//   ZrkColorCallbacks['<id>'] = function(c) <its lua onchange> end
//   zrk:ColorPickStart('<id>', ColorRGBA(<its colour>))
// and the colour picker page, when the user picks, calls
// ZrkColorCallbacks['<id>'](ColorRGBA(r, g, b, a)).

var zrk_lua_queue = [];
var zrk_window = {visible: false, focused: false};
var zrk_page_calls = [];

// Queues one Lua request for the engine; it goes alone in a later poll. A
// request with a key replaces a waiting request of the same key.
function zrk_send_lua(text, key) {
  text = String(text);
  if (key !== undefined) {
    for (var i = 0; i < zrk_lua_queue.length; ++i) {
      if (zrk_lua_queue[i].key === key) {
        zrk_lua_queue[i].text = text;
        return;
      }
    }
  }
  zrk_lua_queue.push({key: key, text: text});
}

// Reads: key -> Lua, waiting to be sent; the keys that go alone; the chunk
// of reads sent last, until its mark comes back.
var zrk_reads = {};
var zrk_read_keys = [];
var zrk_read_alone = {};
var zrk_read_sent = null;
var zrk_read_number = 0;

// Asks for one read; the same key asked again before it went is sent once.
function zrk_read_lua(key, text) {
  if (!text) return;
  if (!(key in zrk_reads)) zrk_read_keys.push(key);
  zrk_reads[key] = String(text);
}

// The mark of a chunk of reads came back: every read in it ran.
function zrk_read_done(n) {
  if (!zrk_read_sent || String(zrk_read_sent.n) !== String(n)) return;
  if (zrk_read_sent.keys.length === 1) delete zrk_read_alone[zrk_read_sent.keys[0]];
  zrk_read_sent = null;
}

// The mark of the last chunk of reads did not come back before this poll:
// one of its reads failed, so each of them goes alone from now on.
function zrk_check_reads() {
  if (!zrk_read_sent) return;
  for (var k = 0; k < zrk_read_sent.keys.length; ++k) zrk_read_alone[zrk_read_sent.keys[k]] = true;
  zrk_read_sent = null;
}

// The waiting reads as one chunk: those that go together, or else the first
// that goes alone; then the mark.
function zrk_take_reads() {
  if (!zrk_read_keys.length) return '';
  var keys = [];
  var left = [];
  for (var i = 0; i < zrk_read_keys.length; ++i)
    (zrk_read_alone[zrk_read_keys[i]] ? left : keys).push(zrk_read_keys[i]);
  if (!keys.length) keys.push(left.shift());
  var text = '';
  for (var j = 0; j < keys.length; ++j) {
    text += 'do ' + zrk_one_line(zrk_reads[keys[j]]) + ' end ';
    delete zrk_reads[keys[j]];
  }
  zrk_read_keys = left;
  zrk_read_number += 1;
  zrk_read_sent = {n: zrk_read_number, keys: keys};
  return text + "zrk:EdyUpdateLabel('zrk_read_done','" + zrk_read_number + "')";
}

// The engine's poll: the next request of the user, else the waiting reads.
function get_lua_script() {
  zrk_check_reads();
  if (zrk_lua_queue.length) return zrk_one_line(zrk_lua_queue.shift().text);
  return zrk_take_reads();
}

// Line breaks end a statement for the engine; inside one request they are spaces.
function zrk_one_line(text) {
  return String(text).replace(/[\r\n]+/g, ' ');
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

// A text for the inside of a quoted Lua string (single or double quotes):
// backslashes, quotes and every byte outside printable ASCII escaped, the
// latter as \ddd of its UTF-8 bytes, so that it reaches the engine whole.
function zrk_lua_escape(text) {
  var bytes = unescape(encodeURIComponent(String(text)));
  var out = '';
  for (var i = 0; i < bytes.length; ++i) {
    var c = bytes.charCodeAt(i);
    if (c === 92) out += '\\\\';
    else if (c === 39) out += "\\'";
    else if (c === 34) out += '\\"';
    else if (c < 32 || c > 126) out += '\\' + ('00' + c).slice(-3);
    else out += bytes.charAt(i);
  }
  return out;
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
  if (name === 'show') zrk_read_all();
  if (zrk_on_window_event) zrk_on_window_event(name);
}

function show_window_event() { zrk_window_event('show'); }
function hide_window_event() { zrk_window_event('hide'); }
function focus_window_event() { zrk_window_event('focus'); }
function blur_window_event() { zrk_window_event('blur'); }

// ---------------------------------------------------------------------------
// The controls

// The page's controls by id, in the order made.
var zrk_controls = {};
var zrk_control_list = [];

// The edit pages' controls: an array of percent-encoded constructor calls.
// The panel is emptied and every call runs on its own, so that one that
// fails stops no other; then every control reads its value.
function reload_edy_page(calls) {
  zrk_page_calls = calls || [];
  zrk_clear_controls();
  for (var i = 0; i < zrk_page_calls.length; ++i) {
    var call = zrk_decode(zrk_page_calls[i]);
    if (!call) continue;
    try {
      (0, eval)(call);
    } catch (e) {
    }
  }
  zrk_read_all();
}

// Forgets every control and empties the panel.
function zrk_clear_controls() {
  zrk_controls = {};
  zrk_control_list = [];
  zrk_reads = {};
  zrk_read_keys = [];
  zrk_read_alone = {};
  var panel = zrk_panel();
  if (panel) panel.innerHTML = '';
}

function zrk_panel() {
  return document.getElementById('zrk_panel');
}

// A parameter, or the fallback when it is missing or the empty text.
function zrk_param(value, fallback) {
  return value === undefined || value === null || value === '' ? fallback : value;
}

function zrk_flag(value) {
  return value === true || value === 1 || value === 'true' || value === '1';
}

function zrk_number(value, fallback) {
  var n = parseFloat(value);
  return isFinite(n) ? n : fallback;
}

// A length in pixels for CSS, or '' for none.
function zrk_px(value) {
  var n = zrk_number(value, 0);
  return n > 0 ? n + 'px' : '';
}

// Where a control goes: the body of the control named by "append to obj",
// else the panel.
function zrk_parent(append) {
  var id = zrk_param(append, '');
  if (id !== '' && zrk_controls[id] && zrk_controls[id].body) return zrk_controls[id].body;
  return zrk_panel() || document.body;
}

// Lets a page's own element hold controls: "append to obj" id then names it.
function zrk_container(id, element) {
  zrk_controls[String(id)] = {type: 'container', id: String(id), body: element};
}

// Registers a control and puts its element in place.
function zrk_add_control(control, append, newLine) {
  var id = String(zrk_param(control.id, ''));
  control.id = id;
  if (id !== '') zrk_controls[id] = control;
  zrk_control_list.push(control);
  var parent = zrk_parent(append);
  if (control.element) {
    if (control.hint) control.element.title = String(control.hint);
    parent.appendChild(control.element);
  }
  if (zrk_flag(newLine)) parent.appendChild(document.createElement('br'));
  return control;
}

// An element with a class and a text.
function zrk_element(tag, className, text) {
  var element = document.createElement(tag);
  if (className) element.className = className;
  if (text !== undefined) element.textContent = text;
  return element;
}

// The control's Lua with its marks replaced: $id by its id, escaped for a
// Lua string, $v by the value expression given and $e by the encoded text.
function zrk_control_lua(control, text, value, encoded) {
  text = String(zrk_param(text, ''));
  if (!text) return '';
  var id = zrk_lua_escape(control.id);
  return text.replace(/\$(id|v|e)/g, function (mark, name) {
    if (name === 'id') return id;
    var given = name === 'v' ? value : encoded;
    return given === undefined ? 'nil' : String(given);
  });
}

// A number as a Lua expression; nil when it is not a number.
function zrk_lua_number(n) {
  return isFinite(n) ? String(n) : 'nil';
}

// A text as a Lua expression that gives it back whole.
function zrk_lua_text(text) {
  return "zrk:UnEscapeString('" + zrk_encode(text) + "')";
}

// Sends the user's change of a control, then reads every control again.
function zrk_control_changed(control, text, value, encoded) {
  var lua = zrk_control_lua(control, text, value, encoded);
  if (lua) zrk_send_lua(lua, 'change:' + control.id + ':' + text);
  zrk_read_all();
}

// Asks every control of the page for its value (and its buttons for their state).
function zrk_read_all() {
  for (var i = 0; i < zrk_control_list.length; ++i) {
    var control = zrk_control_list[i];
    var reads = [control.read, control.readVisibility];
    for (var r = 0; r < reads.length; ++r) {
      var lua = zrk_control_lua(control, reads[r]);
      if (lua) zrk_read_lua(i + ':' + r, lua);
    }
  }
}

setInterval(function () {
  if (zrk_window.visible) zrk_read_all();
}, 500);

// True while the user types in the element, so that a value from the engine
// does not overwrite what is being typed.
function zrk_busy(element) {
  return element && element === document.activeElement;
}

// block: a titled box that holds the controls appended to it; a click on its
// title folds it unless "forbid minimize" is set.
var zrk_block_colors = ['#3a4a66', '#4a3a66', '#3a6650', '#665a3a', '#663a3a', '#3a5f66'];
function add_block(id, label, append, width, height, align, colorIndex, icon, forbidMinimize, forbidAutoscroll) {
  var box = zrk_element('div', 'zrk-block');
  var head = zrk_element('div', 'zrk-block-head');
  var body = zrk_element('div', 'zrk-block-body');
  var color = zrk_block_colors[Math.abs(Math.floor(zrk_number(colorIndex, 0))) % zrk_block_colors.length];
  head.style.background = color;
  if (zrk_param(icon, '')) {
    var img = zrk_element('img', 'zrk-block-icon');
    img.src = zrk_texture_url(icon);
    head.appendChild(img);
  }
  head.appendChild(document.createTextNode(String(zrk_param(label, ''))));
  box.style.width = zrk_px(width);
  body.style.minHeight = zrk_px(height);
  if (zrk_param(align, '')) body.style.textAlign = String(align);
  box.appendChild(head);
  box.appendChild(body);
  var control = {type: 'block', id: id, element: box, body: body};
  if (!zrk_flag(forbidMinimize)) {
    head.className += ' zrk-foldable';
    head.addEventListener('click', function () {
      var folded = body.style.display === 'none';
      body.style.display = folded ? '' : 'none';
      if (folded && !zrk_flag(forbidAutoscroll)) box.scrollIntoView({block: 'nearest'});
    });
  }
  zrk_add_control(control, append, false);
}

// Folds a block, as a click on its title does.
function zrk_fold_block(id) {
  var control = zrk_controls[String(id)];
  if (control && control.type === 'block') control.body.style.display = 'none';
}

// slider: a range with its value beside it.
function add_slider(id, value, min, max, step, onChange, read, hint, append, newLine, width) {
  var box = zrk_element('span', 'zrk-slider');
  var range = zrk_element('input');
  range.type = 'range';
  range.min = zrk_number(min, 0);
  range.max = zrk_number(max, 100);
  range.step = zrk_number(step, 0) > 0 ? zrk_number(step, 1) : 'any';
  range.value = zrk_number(value, 0);
  if (zrk_px(width)) range.style.width = zrk_px(width);
  var shown = zrk_element('span', 'zrk-slider-value');
  shown.textContent = zrk_format(zrk_number(value, 0));
  box.appendChild(range);
  box.appendChild(shown);
  var control = {type: 'slider', id: id, element: box, input: range, read: read, hint: hint};
  control.set = function (v) {
    // Only a drag holds the value back: a slider keeps the focus after it.
    if (range.zrk_dragging) return;
    var n = zrk_number(v, NaN);
    if (!isFinite(n)) return;
    range.value = n;
    shown.textContent = zrk_format(n);
  };
  range.addEventListener('pointerdown', function () { range.zrk_dragging = true; });
  window.addEventListener('pointerup', function () { range.zrk_dragging = false; });
  var changed = function () {
    var n = parseFloat(range.value);
    shown.textContent = zrk_format(n);
    zrk_control_changed(control, onChange, zrk_lua_number(n));
  };
  range.addEventListener('input', changed);
  range.addEventListener('change', function () {
    range.zrk_dragging = false;
    changed();
  });
  zrk_add_control(control, append, newLine);
}

// A number for the eye: at most four decimals, no trailing zeros.
function zrk_format(n) {
  if (!isFinite(n)) return '';
  return String(Math.round(n * 10000) / 10000);
}

// label: a text that "lua to get value" may change.
function add_label(id, text, read, hint, append, newLine, width) {
  var span = zrk_element('span', 'zrk-label');
  span.textContent = String(zrk_param(text, ''));
  if (zrk_px(width)) {
    span.style.display = 'inline-block';
    span.style.width = zrk_px(width);
  }
  var control = {type: 'label', id: id, element: span, read: read, hint: hint};
  control.set = function (v) { span.textContent = String(v); };
  zrk_add_control(control, append, newLine);
}

// checkbox: "lua on check" when ticked, "lua on uncheck" when cleared.
function add_checkbox(id, label, checked, onCheck, onUncheck, read, hint, append, newLine) {
  var box = zrk_element('label', 'zrk-checkbox');
  var input = zrk_element('input');
  input.type = 'checkbox';
  input.checked = zrk_flag(checked);
  box.appendChild(input);
  box.appendChild(document.createTextNode(' ' + String(zrk_param(label, ''))));
  var control = {type: 'checkbox', id: id, element: box, input: input, read: read, hint: hint};
  control.set = function (v) { input.checked = zrk_flag(v); };
  input.addEventListener('change', function () {
    zrk_control_changed(control, input.checked ? onCheck : onUncheck, input.checked ? 'true' : 'false');
  });
  zrk_add_control(control, append, newLine);
}

// radio: one of the buttons of a "checkbox group"; update_radio of any of
// them checks the button of the group whose value is given.
function add_radio(id, group, label, value, onClick, read, hint, append, newLine) {
  var box = zrk_element('label', 'zrk-radio');
  var input = zrk_element('input');
  input.type = 'radio';
  input.name = 'zrk_group_' + String(zrk_param(group, ''));
  box.appendChild(input);
  box.appendChild(document.createTextNode(' ' + String(zrk_param(label, ''))));
  var control = {type: 'radio', id: id, element: box, input: input, read: read, hint: hint,
                 group: String(zrk_param(group, '')), value: zrk_param(value, '')};
  control.set = function (v) {
    for (var i = 0; i < zrk_control_list.length; ++i) {
      var other = zrk_control_list[i];
      if (other.type === 'radio' && other.group === control.group)
        other.input.checked = String(other.value) === String(v) ||
                              (isFinite(parseFloat(v)) && parseFloat(other.value) === parseFloat(v));
    }
  };
  input.addEventListener('change', function () {
    if (input.checked) zrk_control_changed(control, onClick, zrk_lua_number(zrk_number(control.value, NaN)));
  });
  zrk_add_control(control, append, newLine);
}

// button: "jscript on click" runs in the page, "lua on click" in the engine;
// "lua visibility script" enables and disables it (enable_button, disable_button).
function add_button(id, label, width, height, onClick, read, hint, append, newLine, visibility, jsClick, icon,
                    margin) {
  var button = zrk_element('button', 'zrk-button');
  if (zrk_param(icon, '')) {
    var img = zrk_element('img', 'zrk-button-icon');
    img.src = zrk_texture_url(icon);
    button.appendChild(img);
  }
  var text = zrk_element('span');
  text.textContent = String(zrk_param(label, ''));
  button.appendChild(text);
  button.style.width = zrk_px(width);
  button.style.height = zrk_px(height);
  if (zrk_px(margin)) button.style.margin = zrk_px(margin);
  var control = {type: 'button', id: id, element: button, read: read, readVisibility: visibility, hint: hint};
  control.set = function (v) { text.textContent = String(v); };
  control.enable = function (on) { button.disabled = !on; };
  button.addEventListener('click', function () {
    if (zrk_param(jsClick, '')) {
      try {
        (0, eval)(String(jsClick));
      } catch (e) {
      }
    }
    zrk_control_changed(control, onClick, undefined);
  });
  zrk_add_control(control, append, newLine);
}

// number: a number typed and taken on Enter or when the box is left; kept
// between "min value" and "max value" (when given) and whole unless
// "accept float number".
function add_number(id, value, min, max, step, acceptFloat, onChange, read, hint, append, newLine, width, height) {
  var input = zrk_element('input', 'zrk-number');
  input.type = 'text';
  input.spellcheck = false;
  input.style.width = zrk_px(zrk_param(width, 60));
  input.style.height = zrk_px(height);
  var floats = zrk_flag(acceptFloat);
  var low = zrk_number(min, -Infinity);
  var high = zrk_number(max, Infinity);
  var clean = function (n) {
    if (!floats) n = n < 0 ? Math.ceil(n) : Math.floor(n);
    return Math.min(high, Math.max(low, n));
  };
  input.value = zrk_param(value, '') === '' ? '' : zrk_format(zrk_number(value, 0));
  var control = {type: 'number', id: id, element: input, input: input, read: read, hint: hint};
  control.set = function (v) {
    if (zrk_busy(input)) return;
    var n = zrk_number(v, NaN);
    if (isFinite(n)) input.value = zrk_format(n);
  };
  var take = function () {
    var n = zrk_number(input.value, NaN);
    if (!isFinite(n)) return;
    n = clean(n);
    input.value = zrk_format(n);
    zrk_control_changed(control, onChange, zrk_lua_number(n));
  };
  input.addEventListener('change', take);
  input.addEventListener('keydown', function (e) {
    if (e.keyCode === 13) {
      e.preventDefault();
      input.blur();
    }
  });
  zrk_add_control(control, append, newLine);
}

// The text controls: the text reaches the Lua as zrk:UnEscapeString('...').
function zrk_text_control(type, element, onChange, read, hint, append, newLine, id, enterTakes) {
  var control = {type: type, id: id, element: element, input: element, read: read, hint: hint};
  control.set = function (v) {
    if (!zrk_busy(element)) element.value = String(v);
  };
  element.addEventListener('change', function () {
    zrk_control_changed(control, onChange, zrk_lua_text(element.value), "'" + zrk_encode(element.value) + "'");
  });
  element.addEventListener('keydown', function (e) {
    if (e.keyCode === 13 && (enterTakes || e.ctrlKey)) {
      e.preventDefault();
      element.blur();
    }
  });
  zrk_add_control(control, append, newLine);
}

// stringbox: one line of text, taken on Enter or when the box is left.
function add_stringbox(id, value, onChange, read, hint, append, newLine, width, height, maxLength) {
  var input = zrk_element('input', 'zrk-stringbox');
  input.type = 'text';
  input.spellcheck = false;
  input.value = String(zrk_param(value, ''));
  input.style.width = zrk_px(zrk_param(width, 150));
  input.style.height = zrk_px(height);
  if (zrk_number(maxLength, 0) > 0) input.maxLength = zrk_number(maxLength, 0);
  zrk_text_control('stringbox', input, onChange, read, hint, append, newLine, id, true);
}

// textbox: lines of text, taken when the box is left (or on Ctrl+Enter).
function add_textbox(id, value, rows, width, onChange, read, hint, append, newLine) {
  var area = zrk_element('textarea', 'zrk-textbox');
  area.spellcheck = false;
  area.value = String(zrk_param(value, ''));
  area.rows = Math.max(1, zrk_number(rows, 3));
  area.style.width = zrk_px(zrk_param(width, 220));
  zrk_text_control('textbox', area, onChange, read, hint, append, newLine, id, false);
}

// luabox: Lua source in a fixed-width font, taken when the box is left (or on Ctrl+Enter).
function add_luabox(id, value, width, height, onChange, read, hint, append, newLine) {
  var area = zrk_element('textarea', 'zrk-luabox');
  area.spellcheck = false;
  area.value = String(zrk_param(value, ''));
  area.style.width = zrk_px(zrk_param(width, 230));
  area.style.height = zrk_px(zrk_param(height, 120));
  area.addEventListener('keydown', function (e) {
    if (e.keyCode === 9) {
      e.preventDefault();
      var start = area.selectionStart;
      area.value = area.value.slice(0, start) + '  ' + area.value.slice(area.selectionEnd);
      area.selectionStart = area.selectionEnd = start + 2;
    }
  });
  zrk_text_control('luabox', area, onChange, read, hint, append, newLine, id, false);
}

// color: a swatch with its label; a click opens the colour picker.
function add_color(id, label, width, height, onChange, read, hint, append, newLine) {
  var box = zrk_element('span', 'zrk-color');
  var swatch = zrk_element('span', 'zrk-color-swatch');
  swatch.style.width = zrk_px(zrk_param(width, 24));
  swatch.style.height = zrk_px(zrk_param(height, 14));
  box.appendChild(swatch);
  box.appendChild(document.createTextNode(' ' + String(zrk_param(label, ''))));
  var control = {type: 'color', id: id, element: box, read: read, hint: hint, rgba: [255, 255, 255, 255]};
  var paint = function () {
    var c = control.rgba;
    swatch.style.background = 'rgb(' + c[0] + ',' + c[1] + ',' + c[2] + ')';
  };
  control.set = function (r, g, b, a) {
    var channels = [r, g, b, a];
    for (var i = 0; i < 4; ++i) {
      var n = zrk_number(channels[i], NaN);
      if (isFinite(n)) control.rgba[i] = Math.max(0, Math.min(255, Math.round(n)));
    }
    paint();
  };
  paint();
  box.addEventListener('click', function () {
    var eid = zrk_lua_escape(control.id);
    var body = zrk_control_lua(control, onChange, 'c');
    var c = control.rgba;
    zrk_send_lua('ZrkColorCallbacks = ZrkColorCallbacks or {} ' +
                 "ZrkColorCallbacks['" + eid + "'] = function(c) " + body + ' end ' +
                 "zrk:ColorPickStart('" + eid + "', ColorRGBA(" + c.join(',') + '))');
  });
  zrk_add_control(control, append, newLine);
}

// listbox: lines to choose from; "lua onselect" gets the chosen index ($v),
// then "get selected option script" runs; "lua_copy" and "lua_paste" (when
// given) get buttons under the list.
function add_listbox(id, lines, width, height, onSelect, afterSelect, read, hint, bgColor, append, newLine, luaCopy,
                     luaPaste) {
  var box = zrk_element('div', 'zrk-listbox-box');
  var list = zrk_element('div', 'zrk-listbox');
  list.style.width = zrk_px(zrk_param(width, 200));
  var lineCount = zrk_number(lines, 0);
  list.style.height = zrk_px(zrk_param(height, lineCount > 0 ? lineCount * 16 + 4 : 100));
  if (zrk_param(bgColor, '')) list.style.background = String(bgColor);
  box.appendChild(list);
  var control = {type: 'listbox', id: id, element: box, read: read, hint: hint, items: [], selected: -1};
  var show = function () {
    list.innerHTML = '';
    for (var i = 0; i < control.items.length; ++i) {
      // A line without a name (a new robot object, joint or particle system)
      // still shows, so that it can be seen and chosen.
      var unnamed = control.items[i] === '';
      var line = zrk_element('div', 'zrk-listbox-line' + (i === control.selected ? ' zrk-selected' : '') +
                                        (unnamed ? ' zrk-unnamed' : ''));
      line.textContent = unnamed ? '(no name)' : control.items[i];
      line.zrk_index = i;
      list.appendChild(line);
    }
    var chosen = list.children[control.selected];
    if (chosen) {
      var top = chosen.offsetTop - list.offsetTop;
      if (top < list.scrollTop) list.scrollTop = top;
      else if (top + chosen.offsetHeight > list.scrollTop + list.clientHeight)
        list.scrollTop = top + chosen.offsetHeight - list.clientHeight;
    }
  };
  control.set = function (items, n) {
    var decoded = [];
    items = items || [];
    for (var i = 0; i < items.length; ++i) decoded.push(zrk_decode(items[i]));
    control.items = decoded;
    control.selected = Math.floor(zrk_number(n, -1));
    show();
  };
  list.addEventListener('click', function (e) {
    var line = e.target;
    if (!line || line.zrk_index === undefined) return;
    control.selected = line.zrk_index;
    show();
    var lua = zrk_control_lua(control, onSelect, String(line.zrk_index));
    var after = zrk_control_lua(control, afterSelect, String(line.zrk_index));
    if (lua || after) zrk_send_lua((lua + ' ' + after).trim(), 'select:' + control.id);
    zrk_read_all();
  });
  var buttons = [['COPY', luaCopy], ['PASTE', luaPaste]];
  for (var b = 0; b < buttons.length; ++b) {
    if (!zrk_param(buttons[b][1], '')) continue;
    var button = zrk_element('button', 'zrk-button zrk-small');
    button.textContent = buttons[b][0];
    (function (lua) {
      button.addEventListener('click', function () { zrk_control_changed(control, lua, undefined); });
    })(buttons[b][1]);
    box.appendChild(button);
  }
  zrk_add_control(control, append, newLine);
}

// The address of a picture of the texture folder ("Toys\toy1.png").
function zrk_texture_url(name) {
  return '../Textures/' + String(name).replace(/\\/g, '/').split('/').map(encodeURIComponent).join('/');
}

// texture: a picture of the texture folder with its name; a click runs
// "lua_update_rect".
function add_texture(id, name, maxWidth, maxHeight, read, hint, append, newLine, border, hideLabel, updateRect) {
  var box = zrk_element('span', 'zrk-texture');
  var img = zrk_element('img', 'zrk-texture-picture');
  img.style.maxWidth = zrk_px(zrk_param(maxWidth, 120));
  img.style.maxHeight = zrk_px(zrk_param(maxHeight, 120));
  if (zrk_flag(border)) img.style.border = '1px solid #8a909c';
  var caption = zrk_element('div', 'zrk-texture-name');
  box.appendChild(img);
  if (!zrk_flag(hideLabel)) box.appendChild(caption);
  var control = {type: 'texture', id: id, element: box, read: read, hint: hint};
  control.set = function (v) {
    var text = String(v);
    caption.textContent = text;
    if (text) {
      img.src = zrk_texture_url(text);
      img.style.visibility = '';
    } else {
      img.removeAttribute('src');
      img.style.visibility = 'hidden';
    }
  };
  control.set(String(zrk_param(name, '')));
  box.addEventListener('click', function () {
    if (zrk_param(updateRect, '')) zrk_control_changed(control, updateRect, undefined);
  });
  zrk_add_control(control, append, newLine);
}

// table, tr and td: a table to lay controls out in; a row goes into a table,
// a cell into a row, and controls into a cell.
function add_table(id, width, height, margin, border, padding, spacing, bgColor, hint, append, newLine) {
  var table = zrk_element('table', 'zrk-table');
  table.style.width = zrk_px(width);
  table.style.height = zrk_px(height);
  if (zrk_px(margin)) table.style.margin = zrk_px(margin);
  if (zrk_number(border, 0) > 0) table.border = zrk_number(border, 0);
  table.cellPadding = zrk_number(padding, 0);
  table.cellSpacing = zrk_number(spacing, 0);
  if (zrk_param(bgColor, '')) table.style.background = String(bgColor);
  zrk_add_control({type: 'table', id: id, element: table, body: table, hint: hint}, append, newLine);
}

function add_table_tr(id, height, vAlign, bgColor, hint, append) {
  var row = zrk_element('tr');
  row.style.height = zrk_px(height);
  if (zrk_param(vAlign, '')) row.style.verticalAlign = String(vAlign);
  if (zrk_param(bgColor, '')) row.style.background = String(bgColor);
  zrk_add_control({type: 'tr', id: id, element: row, body: row, hint: hint}, append, false);
}

function add_table_td(id, width, height, colSpan, rowSpan, hint, border, bgColor, append) {
  var cell = zrk_element('td');
  cell.style.width = zrk_px(width);
  cell.style.height = zrk_px(height);
  if (zrk_number(colSpan, 0) > 1) cell.colSpan = zrk_number(colSpan, 1);
  if (zrk_number(rowSpan, 0) > 1) cell.rowSpan = zrk_number(rowSpan, 1);
  if (zrk_number(border, 0) > 0) cell.style.border = zrk_number(border, 0) + 'px solid #5a606b';
  if (zrk_param(bgColor, '')) cell.style.background = String(bgColor);
  zrk_add_control({type: 'td', id: id, element: cell, body: cell, hint: hint}, append, false);
}

// br: a line break.
function add_new_line(id, append) {
  zrk_add_control({type: 'br', id: id, element: document.createElement('br')}, append, false);
}

// ---------------------------------------------------------------------------
// Values from the engine. Each names a control by its id; a call for an id
// the page does not have changes nothing.

function zrk_set(id, args) {
  var control = zrk_controls[String(id)];
  if (control && control.set) control.set.apply(control, args);
}

// 'true' or 'false'.
function update_checkbox(id, value) { zrk_set(id, [value]); }
// The value of the radio button of that control's group to check.
function update_radio(id, value) { zrk_set(id, [value]); }
// Numbers as text ("0.2500", "3").
function update_slider(id, value) { zrk_set(id, [value]); }
function update_number(id, value) { zrk_set(id, [value]); }
// Percent-encoded texts.
function update_textbox(id, text) { zrk_set(id, [zrk_decode(text)]); }
function update_luabox(id, text) { zrk_set(id, [zrk_decode(text)]); }
function update_texture(id, name) { zrk_set(id, [zrk_decode(name)]); }
// A button's label as it is.
function update_button(id, label) { zrk_set(id, [label]); }
function enable_button(id) {
  var control = zrk_controls[String(id)];
  if (control && control.enable) control.enable(true);
}
function disable_button(id) {
  var control = zrk_controls[String(id)];
  if (control && control.enable) control.enable(false);
}
// An array of percent-encoded lines and the chosen index (-1 for none).
function update_listbox(id, items, n) { zrk_set(id, [items, n]); }
// The channels 0..255 as text; an alpha, when one follows, is kept for the picker.
function update_color(id, r, g, b, a) { zrk_set(id, [r, g, b, a]); }
// A label's text as it is ("Yes", "0.5000", "1,2..3,4", ...); also the mark
// that ends a chunk of reads.
function update_label(id, text) {
  if (id === 'zrk_read_done') zrk_read_done(text);
  else zrk_set(id, [text]);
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

// A Lua string literal of a text that is already percent-encoded.
function zrk_lua_encoded(encodedText) {
  return "'" + String(encodedText).replace(/[^0-9A-Za-z%]/g, '') + "'";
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
