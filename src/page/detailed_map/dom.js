// The page's pieces of markup, all built as elements, and the style sheet the modules bring
// their rules to: each module that shows something adds its own rules to STYLE_RULES as the
// script loads, and addPageSettings puts them into the page once. Links made from a file's text
// go only to http(s) addresses (isWebAddress), to geocaching's sites by https (secureAddress).
// Takes nothing from the other modules.

function element(tag, className, text) {
	var node = document.createElement(tag);
	if (className) {
		node.className = className;
	}
	if (text !== undefined && text !== null) {
		node.textContent = text;
	}
	return node;
}

// A hint stays hidden until asked for. The button goes once it has shown the hint, and the focus
// goes to what it showed instead of falling to the page; `shown` follows (a popup fits itself).
function appendHint(parent, node, label, shown) {
	node.hidden = true;
	var button = element("button", "tramkelHintButton", label);
	button.type = "button";
	button.onclick = function () {
		node.hidden = false;
		button.hidden = true;
		node.tabIndex = -1;
		node.focus();
		if (shown) {
			shown();
		}
	};
	parent.appendChild(button);
	parent.appendChild(node);
}

function isWebAddress(text) {
	return /^https?:\/\/[^\s]+$/i.test(text);
}

// Geocaching's sites serve only https now, and many files still link them by http: such a
// link goes to https at once instead of through a redirect, or not at all where a network
// allows no plain http.
function secureAddress(address) {
	return address.replace(/^http:\/\/((?:www\.)?(?:geocaching\.com|coord\.info|opencaching\.de))(?=[\/?#]|$)/i,
		"https://$1");
}

// A heading of a cache's name, a link to its page where its address is a web address.
function nameHeading(name, url) {
	var heading = element("h2");
	if (isWebAddress(url)) {
		var link = element("a", null, name);
		link.href = secureAddress(url);
		link.target = "_blank";
		link.rel = "noopener noreferrer";
		heading.appendChild(link);
	} else {
		heading.textContent = name;
	}
	return heading;
}

var STYLE_RULES = [];

function addPageSettings() {
	// A phone shows the page at its own width, not as a shrunken desktop page.
	if (!document.querySelector("meta[name=viewport]")) {
		var meta = document.createElement("meta");
		meta.name = "viewport";
		meta.content = "width=device-width, initial-scale=1";
		document.head.appendChild(meta);
	}
	var style = document.createElement("style");
	style.textContent = STYLE_RULES.join("");
	document.head.appendChild(style);
}
