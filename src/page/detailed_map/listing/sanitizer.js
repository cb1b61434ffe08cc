// The sanitizer of the listings' HTML, written by strangers: DOMPurify (joined in front of the
// script from Debian's node-dompurify, its licence note kept) with an allow-list of what a
// cache page needs (formatting, tables, images, links) and nothing else, then a second line
// that rewrites what passed: every link opens a new tab with no way back to the page, only
// http(s) addresses stay, and a style keeps only the properties that colour, size and align
// text. The result lives in a shadow root with its own style sheet and `contain`, so that
// nothing in it can lay itself over the page. Takes nothing from the other modules; the page
// provides DOMPurify.

var SANITIZER_TAGS = ["a", "abbr", "acronym", "address", "b", "bdi", "bdo", "big", "blockquote",
	"br", "caption", "center", "cite", "code", "col", "colgroup", "dd", "del", "dfn", "div", "dl",
	"dt", "em", "figcaption", "figure", "font", "h1", "h2", "h3", "h4", "h5", "h6", "hr", "i",
	"img", "ins", "kbd", "li", "mark", "ol", "p", "pre", "q", "s", "samp", "small", "span",
	"strike", "strong", "sub", "sup", "table", "tbody", "td", "tfoot", "th", "thead", "tr", "tt",
	"u", "ul", "var", "wbr"];
var SANITIZER_ATTRIBUTES = ["href", "src", "alt", "title", "width", "height", "align", "valign",
	"colspan", "rowspan", "border", "cellpadding", "cellspacing", "color", "size", "face",
	"bgcolor", "start", "type", "dir", "lang", "style", "nowrap"];
// What a style may say: colours, fonts, text, spacing and borders inside the box. No position,
// no display, no transform, no address (a background image would be a request on its own).
var SANITIZER_STYLES = /^(color|background-color|font|font-(family|size|style|weight|variant)|text-(align|decoration|decoration-line|indent|transform)|vertical-align|line-height|letter-spacing|white-space|width|height|max-width|border|border-(top|right|bottom|left|color|style|width|collapse|spacing)|padding(-(top|right|bottom|left))?|margin(-(top|right|bottom|left))?|list-style-type)$/;

function isWebUrl(text) {
	return /^https?:\/\//i.test(String(text || "").trim());
}

var purifier = null;

function listingPurifier() {
	if (purifier) {
		return purifier;
	}
	// An instance of its own: the hooks below belong to the listings alone.
	purifier = DOMPurify(window);
	purifier.addHook("afterSanitizeAttributes", function (node) {
		if (!node.tagName) {
			return;
		}
		var tag = node.tagName.toLowerCase();
		["href", "src"].forEach(function (name) {
			if (node.hasAttribute(name) && !isWebUrl(node.getAttribute(name))) {
				node.removeAttribute(name);
			}
		});
		if (tag == "a") {
			if (node.hasAttribute("href")) {
				node.setAttribute("target", "_blank");
				node.setAttribute("rel", "noopener noreferrer");
				node.setAttribute("referrerpolicy", "no-referrer");
			}
		} else if (tag == "img") {
			node.setAttribute("referrerpolicy", "no-referrer");
		}
		if (node.hasAttribute("style")) {
			var kept = [];
			var style = node.style;
			for (var i = 0; i < style.length; ++i) {
				var property = style[i];
				var value = style.getPropertyValue(property);
				if (SANITIZER_STYLES.test(property) && !/url\(|expression|image|var\(|attr\(/i.test(value)) {
					kept.push(property + ":" + value);
				}
			}
			if (kept.length) {
				node.setAttribute("style", kept.join(";"));
			} else {
				node.removeAttribute("style");
			}
		}
	});
	return purifier;
}

var SANITIZER_CONFIG = {
	ALLOWED_TAGS: SANITIZER_TAGS, ALLOWED_ATTR: SANITIZER_ATTRIBUTES,
	// Checked against every attribute's value that is no text alone: what has a scheme must be
	// http(s); a colour or an alignment has none. Addresses without a scheme the hook removes.
	ALLOWED_URI_REGEXP: /^(?:https?:|[^a-z]|[a-z+.\-]+(?:[^a-z+.\-:]|$))/i,
	ALLOW_DATA_ATTR: false, ALLOW_ARIA_ATTR: false, ALLOW_UNKNOWN_PROTOCOLS: false,
	KEEP_CONTENT: true, WHOLE_DOCUMENT: false,
	FORBID_TAGS: ["style", "form", "input", "button", "textarea", "select", "option", "iframe",
		"frame", "frameset", "object", "embed", "base", "meta", "link", "svg", "math", "script",
		"noscript", "template", "audio", "video", "source", "picture"],
	FORBID_ATTR: ["id", "name", "class", "srcset", "action", "formaction", "xlink:href"]
};

// The sanitized HTML as a fragment of an inert document: nothing in it is requested until it
// is put into the page.
function sanitizedFragment(html) {
	var config = {RETURN_DOM_FRAGMENT: true};
	for (var key in SANITIZER_CONFIG) {
		config[key] = SANITIZER_CONFIG[key];
	}
	return listingPurifier().sanitize(String(html || ""), config);
}

var SANITIZED_STYLE = ":host{display:block;contain:content;overflow:auto;position:relative;" +
	"max-width:100%;font:14px/1.4 Helvetica,Arial,sans-serif;color:#202020}" +
	"img{max-width:100%;height:auto}table{max-width:100%;border-collapse:collapse}" +
	"td,th{vertical-align:top}a{color:#1d5fc4}*{position:static!important;float:none}";

// Puts the sanitized HTML into `host`'s own shadow root, where the page's styles do not reach
// and from which the description's cannot get out.
function showSanitized(host, html) {
	var root = host.shadowRoot || host.attachShadow({mode: "open"});
	while (root.firstChild) {
		root.removeChild(root.firstChild);
	}
	var style = document.createElement("style");
	style.textContent = SANITIZED_STYLE;
	root.appendChild(style);
	root.appendChild(document.importNode(sanitizedFragment(html), true));
	return root;
}

// The text a browser shows of some HTML, from the sanitized fragment (never the page): blocks
// and line breaks become line ends, runs of blanks one blank.
var BLOCK_TAGS = /^(p|div|br|li|tr|h[1-6]|blockquote|pre|table|ul|ol|dl|dt|dd|hr|center|address|figure|figcaption|caption)$/;
function renderedText(html) {
	var out = [];
	(function walk(node) {
		for (var child = node.firstChild; child; child = child.nextSibling) {
			if (child.nodeType == 3) {
				out.push(child.nodeValue.replace(/\s+/g, " "));
			} else if (child.nodeType == 1) {
				var block = BLOCK_TAGS.test(child.tagName.toLowerCase());
				if (block) {
					out.push("\n");
				}
				walk(child);
				if (block) {
					out.push("\n");
				}
			}
		}
	})(sanitizedFragment(html));
	return out.join("").replace(/ *\n[ \n]*/g, "\n").replace(/^[ \n]+|[ \n]+$/g, "");
}
