// Waits here are plain blocking calls: the benchmark's deadline ends a run
// whose server stops answering.
#include "GlassConnection.h"

#include <xcb/xtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "GlassWatchdog.h"

namespace {

// A keysym rather than a keycode: _Press looks it up in the server's own keyboard table, like the
// symbol it accompanies.
const uint32_t kShiftSymbol = 0xffe1;

} // namespace

GlassConnection::GlassConnection(const std::string& display)
    : fConnection(xcb_connect(display.c_str(), nullptr)), fRoot(0),
      fDamageEvent(0), fFirstKeyCode(0), fSymbolsPerCode(0)
{
	// xcb_connect() reports failure through this check; its result is not null even when no server
	// was reached.
	if (xcb_connection_has_error(fConnection))
		Fail("cannot connect to the private X server");
	const xcb_setup_t* setup = xcb_get_setup(fConnection);
	fRoot = xcb_setup_roots_iterator(setup).data->root;

	// Both replies belong to xcb's cache for the connection and must not be freed, unlike the
	// other replies here.
	const xcb_query_extension_reply_t* test =
	    xcb_get_extension_data(fConnection, &xcb_test_id);
	const xcb_query_extension_reply_t* damage =
	    xcb_get_extension_data(fConnection, &xcb_damage_id);
	if (test == nullptr || !test->present || damage == nullptr ||
	    !damage->present)
		Fail("the X server lacks XTest or DAMAGE");
	// The server hands out extension event numbers at run time, so the number is its base for
	// DAMAGE plus the offset of the notify event.
	fDamageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
	// DAMAGE expects a client to negotiate the version before its other requests. Only the
	// exchange matters, so the reply is dropped.
	free(xcb_damage_query_version_reply(
	    fConnection,
	    xcb_damage_query_version(fConnection, XCB_DAMAGE_MAJOR_VERSION,
	                             XCB_DAMAGE_MINOR_VERSION),
	    nullptr));

	fFirstKeyCode = setup->min_keycode;
	// Both ends of the range count: keycodes 8 to 255 make 248. The reply is one flat table with
	// keysyms_per_keycode entries for each code in turn.
	xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
	    fConnection,
	    xcb_get_keyboard_mapping(fConnection, setup->min_keycode,
	                             setup->max_keycode - setup->min_keycode + 1),
	    nullptr);
	if (mapping == nullptr)
		Fail("no keyboard mapping");
	fSymbolsPerCode = mapping->keysyms_per_keycode;
	xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping);
	// Copied because the symbols lie inside the reply, which is freed next.
	fKeySymbols.assign(
	    symbols, symbols + xcb_get_keyboard_mapping_keysyms_length(mapping));
	free(mapping);
}

GlassConnection::~GlassConnection()
{
	xcb_disconnect(fConnection);
}

std::vector<xcb_window_t> GlassConnection::TopLevels()
{
	std::vector<xcb_window_t> found;
	xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
	    fConnection, xcb_query_tree(fConnection, fRoot), nullptr);
	if (tree == nullptr)
		return found;
	xcb_window_t* children = xcb_query_tree_children(tree);
	for (int i = 0; i < xcb_query_tree_children_length(tree); i++) {
		xcb_get_window_attributes_reply_t* attributes =
		    xcb_get_window_attributes_reply(
		        fConnection,
		        xcb_get_window_attributes(fConnection, children[i]), nullptr);
		// A window can vanish between the tree query and this one; its reply is then null and it
		// is skipped.
		if (attributes != nullptr &&
		    attributes->map_state == XCB_MAP_STATE_VIEWABLE &&
		    !attributes->override_redirect)
			found.push_back(children[i]);
		free(attributes);
	}
	free(tree);
	return found;
}

std::string GlassConnection::Name(xcb_window_t window)
{
	// The length counts 32-bit units, so at most 1024 bytes of a name arrive. A missing property
	// or a failed request gives an empty name.
	xcb_get_property_reply_t* property = xcb_get_property_reply(
	    fConnection,
	    xcb_get_property(fConnection, 0, window, XCB_ATOM_WM_NAME,
	                     XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
	    nullptr);
	std::string name;
	if (property != nullptr) {
		// The value has no terminating zero, so its length has to be passed along.
		name.assign(static_cast<const char*>(xcb_get_property_value(property)),
		            xcb_get_property_value_length(property));
	}
	free(property);
	return name;
}

void GlassConnection::Focus(xcb_window_t window)
{
	xcb_set_input_focus(fConnection, XCB_INPUT_FOCUS_PARENT, window,
	                    XCB_CURRENT_TIME);
	// A round trip: the server answers requests in order, so once this reply is here the focus
	// request has been processed.
	free(xcb_get_input_focus_reply(fConnection,
	                               xcb_get_input_focus(fConnection), nullptr));
}

// Searches the unshifted column of all keys before the shifted one, so a symbol found in both is
// typed without Shift. With first keycode 8 and 7 symbols per code, a match at index 211 is in
// column 1 of row 30: keycode 38 with Shift. A table with no symbols per code skips the loops, so
// the step is not zero.
std::pair<xcb_keycode_t, bool> GlassConnection::_KeyCode(uint32_t keysym)
{
	for (int column = 0; column < 2 && column < fSymbolsPerCode; column++) {
		for (size_t i = column; i < fKeySymbols.size(); i += fSymbolsPerCode) {
			if (fKeySymbols[i] == keysym) {
				return {static_cast<xcb_keycode_t>(fFirstKeyCode +
				                                   i / fSymbolsPerCode),
				        column == 1};
			}
		}
	}
	Fail("a character has no key on the server's keyboard");
}

// Only queues the events; the caller has to flush them. Shift goes down before the key and comes
// up after it, so that the server applies it to this key alone.
void GlassConnection::_Press(uint32_t keysym)
{
	auto [code, shifted] = _KeyCode(keysym);
	xcb_keycode_t shift = shifted ? _KeyCode(kShiftSymbol).first : 0;
	if (shifted) {
		xcb_test_fake_input(fConnection, XCB_KEY_PRESS, shift, XCB_CURRENT_TIME,
		                    XCB_NONE, 0, 0, 0);
	}
	xcb_test_fake_input(fConnection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME,
	                    XCB_NONE, 0, 0, 0);
	xcb_test_fake_input(fConnection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
	                    XCB_NONE, 0, 0, 0);
	if (shifted) {
		xcb_test_fake_input(fConnection, XCB_KEY_RELEASE, shift,
		                    XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
	}
}

void GlassConnection::Key(uint32_t keysym)
{
	_Press(keysym);
	free(xcb_get_input_focus_reply(fConnection,
	                               xcb_get_input_focus(fConnection), nullptr));
}

void GlassConnection::Type(const std::string& text)
{
	// Printable Latin-1 characters have keysyms equal to their codes. The cast keeps a byte such
	// as 0xe9 from being sign-extended to 0xffffffe9.
	for (char character : text)
		Key(static_cast<unsigned char>(character));
}

// Keeps one damage object per window, made at first use. At this report level an event comes when
// the damage goes from empty to non-empty, then no more until it is subtracted, which TimedKey
// does before each key.
xcb_damage_damage_t GlassConnection::_Damage(xcb_window_t window)
{
	auto found = fDamages.find(window);
	if (found != fDamages.end())
		return found->second;
	xcb_damage_damage_t damage = xcb_generate_id(fConnection);
	xcb_damage_create(fConnection, damage, window,
	                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
	fDamages[window] = damage;
	return damage;
}

double GlassConnection::TimedKey(xcb_window_t window, uint32_t keysym)
{
	xcb_damage_damage_t damage = _Damage(window);
	// Emptied first, so that the next change of the pixels raises an event;
	// events from before the key are told apart by their sequence numbers.
	xcb_damage_subtract(fConnection, damage, XCB_NONE, XCB_NONE);
	// Makes the server finish the setup before the clock starts. The key lookup below is kept out
	// of the measured time too.
	free(xcb_get_input_focus_reply(fConnection,
	                               xcb_get_input_focus(fConnection), nullptr));
	auto [code, shifted] = _KeyCode(keysym);
	if (shifted)
		Fail("a timed key needs Shift");
	auto start = std::chrono::steady_clock::now();
	xcb_void_cookie_t press = xcb_test_fake_input(
	    fConnection, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
	xcb_test_fake_input(fConnection, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME,
	                    XCB_NONE, 0, 0, 0);
	// Waiting for an event does not send buffered requests; without the flush the key could stay
	// in this process.
	xcb_flush(fConnection);
	while (xcb_generic_event_t* event = xcb_wait_for_event(fConnection)) {
		// The mask removes the bit that marks events sent by other clients. An event carries the
		// number of the last request the server had processed: if the press is request 120, an
		// event numbered 118 is stale and one numbered 120 counts.
		bool changed =
		    (event->response_type & 0x7f) == fDamageEvent &&
		    reinterpret_cast<xcb_damage_notify_event_t*>(event)->damage ==
		        damage &&
		    event->full_sequence >= press.sequence;
		free(event);
		if (changed) {
			return std::chrono::duration<double, std::milli>(
			           std::chrono::steady_clock::now() - start)
			    .count();
		}
	}
	Fail("the X server closed the connection");
}

void GlassConnection::StopWatching(xcb_window_t window)
{
	auto found = fDamages.find(window);
	if (found == fDamages.end())
		return;
	xcb_damage_destroy(fConnection, found->second);
	// No reply is awaited here, so the request needs an explicit flush to leave.
	xcb_flush(fConnection);
	fDamages.erase(found);
}

void GlassConnection::Resize(xcb_window_t window, int width, int height)
{
	// The values must follow the order of the mask's bits, width before height. The call returns
	// without waiting for the new size or a redraw.
	uint32_t size[] = {static_cast<uint32_t>(width),
	                   static_cast<uint32_t>(height)};
	xcb_configure_window(fConnection, window,
	                     XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
	                     size);
	xcb_flush(fConnection);
}

std::vector<uint32_t> GlassConnection::Pixels(xcb_window_t window, int width,
                                              int height)
{
	std::vector<uint32_t> pixels;
	xcb_get_image_reply_t* image = xcb_get_image_reply(
	    fConnection,
	    xcb_get_image(fConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
	                  static_cast<uint16_t>(width),
	                  static_cast<uint16_t>(height), ~0u),
	    nullptr);
	if (image == nullptr)
		return pixels;
	size_t count = static_cast<size_t>(width) * height;
	// Accepts only four bytes per pixel without padding: 641 by 371 needs exactly 951,244 bytes.
	// Another layout gives an empty result.
	if (static_cast<size_t>(xcb_get_image_data_length(image)) ==
	    count * sizeof(uint32_t)) {
		pixels.resize(count);
		memcpy(pixels.data(), xcb_get_image_data(image),
		       count * sizeof(uint32_t));
		// The top byte holds no colour; clearing it lets pixels be compared as whole words.
		for (uint32_t& pixel : pixels)
			pixel &= 0x00ffffff;
	}
	free(image);
	return pixels;
}
