
return tramkelDetailedMap;
})();
